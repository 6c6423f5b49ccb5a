#ifndef MATHPAPER_PRINT_SHEETS_SHEETWRITER_H_
#define MATHPAPER_PRINT_SHEETS_SHEETWRITER_H_

#include <cstddef>
#include <string>

#include "paperfiles/Paper.h"
#include "sheets/SheetLayout.h"

namespace print::sheets {

// A document of sheets and keys in one format, written into a sink page by page as the pages
// are laid out, so that its size never costs memory.
class SheetWriter {
 public:
  virtual ~SheetWriter() = default;

  // Starts the document named `title`. Call once, before anything else.
  virtual void begin(const std::string& title) = 0;
  // Adds `page` after the pages before it.
  virtual void page(const PageLayout& page) = 0;
  // Ends the document; nothing may follow.
  virtual void end() = 0;

  // Whether it sets a key's fractions stacked (keyLayout).
  virtual bool stacksFractions() const { return false; }
};

// Lays out the pages of `paper` that `options` ask for, for each version its sheet and then its
// key over as many pages as it takes, as `writer` sets them, and adds them to it. Returns how
// many printed pages it added: the one count of the pages of a document, which a printed PDF is
// checked against.
std::size_t writePaper(SheetWriter& writer, const paperfiles::Paper& paper,
                       const SheetOptions& options);

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_SHEETWRITER_H_
