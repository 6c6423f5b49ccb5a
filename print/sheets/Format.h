#ifndef MATHPAPER_PRINT_SHEETS_FORMAT_H_
#define MATHPAPER_PRINT_SHEETS_FORMAT_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/ByteSink.h"
#include "sheets/SheetWriter.h"

namespace print::sheets {

// What mathpaper-print writes: an HTML page, a Word document, or a PDF printed from the page.
// One table holds each format's name, extension, words and writer; everything else asks it.
enum class Format { kHtml, kDocx, kPdf };

// What makes the writer of a format for the sink it writes into.
using WriterMaker = std::unique_ptr<SheetWriter> (*)(ByteSink& sink);

// The formats' names in the table's order, as --format takes them: "html", "docx", "pdf".
std::vector<std::string> formatNames();
// The names, each after `before`, with `between` between two and `beforeLast` before the last:
// "html|docx|pdf", or ".html、.docx 或 .pdf" with ".", "、" and " 或 ".
std::string formatNameList(std::string_view before, std::string_view between,
                           std::string_view beforeLast);
// The formats as --help describes them: "html：网页（默认）；docx：Word 文档；pdf：…".
std::string formatChoices();
// The format of one of those names; nothing for any other text.
std::optional<Format> formatNamed(const std::string& name);
// The format whose extension `file` ends in, in any case (a.HTML, b.docx); nothing for any
// other name.
std::optional<Format> formatOfFile(const std::filesystem::path& file);
// ".html", ".docx" or ".pdf".
std::string extensionOf(Format format);
// What a teacher calls a file of the format in a message: 网页, Word 文档, PDF.
std::string nounOf(Format format);
// Where a document of the format is opened, as a message says it after "没能": "在浏览器中" for
// the page, nothing for the others, which open in whatever program the system has for them.
std::string openedWhere(Format format);

// What writes the pages of a document of the format: for a PDF, the HTML page that the browser
// prints.
WriterMaker writerOf(Format format);
// Whether a browser prints the document from the page that writerOf writes (the PDF).
bool printedFromPage(Format format);

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_FORMAT_H_
