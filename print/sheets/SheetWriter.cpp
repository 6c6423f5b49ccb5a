#include "sheets/SheetWriter.h"

namespace print::sheets {

std::size_t writePaper(SheetWriter& writer, const paperfiles::Paper& paper,
                       const SheetOptions& options) {
  std::size_t pages = 0;
  if (options.sheets) {
    writer.page(sheetLayout(paper, options));
    ++pages;
  }
  if (options.keys) {
    writer.page(keyLayout(paper, options, writer.stacksFractions()));
    ++pages;
  }
  return pages;
}

}  // namespace print::sheets
