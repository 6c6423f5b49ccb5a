#ifndef MATHPAPER_PRINT_OUTPUTTARGET_H_
#define MATHPAPER_PRINT_OUTPUTTARGET_H_

#include <filesystem>

#include "paperfiles/PaperFiles.h"
#include "sheets/Format.h"

namespace print {

// Throws OutputError when the page must not be written at `output`: a name that is one of the
// `papers` (also through a link, a hard link or another spelling of the path), that is not a
// regular file or a free name (a folder, a link, a FIFO, a device), or that lies in the system's
// device folder /dev. `chosen` tells whether the teacher named it (-o) or it is the default
// beside the first paper, which the message then says; they call the output by its `format`
// (网页, Word 文档). Whether an existing regular file may be replaced is the writer's decision
// (--force), not this one's.
void checkOutputTarget(const std::filesystem::path& output, const paperfiles::PaperFiles& papers,
                       bool chosen, sheets::Format format = sheets::Format::kHtml);

// What a document holds, as far as its default name tells it.
enum class Contents {
  kSheets,         // the sheets for the class
  kSheetsAndKeys,  // each sheet followed by its key
  kKeys,           // the keys alone
};

// The name of a document of `contents` in `format` beside the paper `first` when -o names none:
// the paper's name with the format's extension, and the keys said in it, so that the sheets,
// the sheets with their keys and the keys alone of one paper never want one name:
// a.html, a（含答案）.html, a（答案）.html.
std::filesystem::path defaultOutput(const std::filesystem::path& first, Contents contents,
                                    sheets::Format format);

}  // namespace print

#endif  // MATHPAPER_PRINT_OUTPUTTARGET_H_
