#include "sheets/SheetWriter.h"

namespace print::sheets {

void writePaper(SheetWriter& writer, const paperfiles::Paper& paper, const SheetOptions& options) {
  if (options.sheets) {
    writer.page(sheetLayout(paper, options));
  }
  if (options.keys) {
    writer.page(keyLayout(paper, options, writer.stacksFractions()));
  }
}

}  // namespace print::sheets
