#ifndef MATHPAPER_PRINT_SHEETS_FORMAT_H_
#define MATHPAPER_PRINT_SHEETS_FORMAT_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace print::sheets {

// What mathpaper-print writes: an HTML page, a Word document, or a PDF printed from the page.
enum class Format { kHtml, kDocx, kPdf };

// "html", "docx" and "pdf", as --format takes them.
std::vector<std::string> formatNames();
// The format of one of those names; nothing for any other text.
std::optional<Format> formatNamed(const std::string& name);
// The format whose extension `file` ends in, in any case (a.HTML, b.docx); nothing for any
// other name.
std::optional<Format> formatOfFile(const std::filesystem::path& file);
// ".html", ".docx" or ".pdf".
std::string extensionOf(Format format);
// What a teacher calls a file of the format in a message: 网页, Word 文档, PDF.
std::string nounOf(Format format);

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_FORMAT_H_
