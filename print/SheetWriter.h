#ifndef MATHPAPER_PRINT_SHEETWRITER_H_
#define MATHPAPER_PRINT_SHEETWRITER_H_

#include <optional>
#include <string>
#include <vector>

#include "Level.h"
#include "Paper.h"

// What goes on the printed pages.
struct SheetOptions {
  // The sheet of each paper, for the class.
  bool sheets = true;
  // The answer key of each paper, on a page of its own after its sheet.
  bool keys = false;
  // × and ÷ as school books write them; false keeps the file's * and /.
  bool schoolSigns = true;
  // Replaces the title line ("初中数学试卷") when not empty.
  std::string title;
  // Replaces the level found in the questions.
  std::optional<Level> level;
};

// One self-contained HTML document, UTF-8 with its CSS inline and nothing to load, that prints
// every page of `papers` on A4 portrait sheets, one page per sheet or key in any Chinese font,
// with its margins inside the page and none left for a browser's header and footer.
std::string renderSheets(const std::vector<Paper>& papers, const SheetOptions& options);

#endif  // MATHPAPER_PRINT_SHEETWRITER_H_
