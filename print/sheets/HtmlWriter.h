#ifndef MATHPAPER_PRINT_SHEETS_HTMLWRITER_H_
#define MATHPAPER_PRINT_SHEETS_HTMLWRITER_H_

#include <memory>
#include <string>
#include <vector>

#include "sheets/ByteSink.h"
#include "sheets/SheetWriter.h"

namespace print::sheets {

// One self-contained HTML document, UTF-8 with its CSS inline and nothing to load, that prints
// every page on A4 portrait sheets, one page per sheet or key in any Chinese font, with its
// margins inside the page and none left for a browser's header and footer. Writes into `sink`,
// which must outlive the writer.
std::unique_ptr<SheetWriter> htmlWriter(ByteSink& sink);

// The HTML document of `papers`, held in memory: for tests and benchmarks of a few papers.
std::string renderSheets(const std::vector<paperfiles::Paper>& papers, const SheetOptions& options);

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_HTMLWRITER_H_
