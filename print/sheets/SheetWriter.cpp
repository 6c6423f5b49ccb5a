/*
 * Feeds one paper's pages to a writer as they are laid out; the caller calls begin before and end
 * after.
 */
#include "sheets/SheetWriter.h"

#include <algorithm>

namespace print::sheets {

std::size_t writePaper(SheetWriter& writer, const paperfiles::Paper& paper,
                       const SheetOptions& options) {
  std::size_t pages = 0;
  // The clamp runs before the cast, so versions of 0 or -1 give one pass, not a huge unsigned
  // count.
  for (std::size_t v = 0; v < static_cast<std::size_t>(std::max(1, options.versions)); ++v) {
    if (options.sheets) {
      writer.page(sheetLayout(paper, options, v));
      ++pages;
    }
    if (options.keys) {
      for (const PageLayout& page : keyLayout(paper, options, writer.stacksFractions(), v)) {
        writer.page(page);
        ++pages;
      }
    }
  }
  return pages;
}

}  // namespace print::sheets
