#ifndef MATHPAPER_PRINT_SHEETS_SHEETLAYOUT_H_
#define MATHPAPER_PRINT_SHEETS_SHEETLAYOUT_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "paperfiles/Paper.h"
#include "papers/PaperLines.h"

namespace print::sheets {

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
  std::optional<answers::Level> level;
};

// The page as every writer draws it, in mm and pt, never in a font's line heights: whatever
// Chinese font the reader has (Microsoft YaHei or SimSun on Windows, PingFang SC on a Mac, Noto
// Sans CJK SC or WenQuanYi on Linux), its ascents and descents differ enough to push a page
// built on them onto a second sheet. An A4 portrait page holds, from the top margin down, the
// title, the source line, on a sheet the line of blanks, and the questions in two columns of
// rows whose heights the layout works out.
namespace sheet {

constexpr double kPageWidthMm = 210;
constexpr double kPageHeightMm = 297;
constexpr double kTopMarginMm = 15;
constexpr double kSideMarginMm = 16;
constexpr double kTitleMm = 11;
constexpr double kSourceMm = 5;
constexpr double kSourceGapMm = 3;
constexpr double kSourcePt = 9;
constexpr double kBlanksMm = 8;
constexpr double kBlanksGapMm = 4;
constexpr double kBlanksPt = 12;
constexpr double kBlanksLineMm = 7;
// The line to write a name or a score on, and the blank of a question.
constexpr double kNameLineMm = 24;
constexpr double kBlankMm = 20;
// The two columns of questions: their height, the width of a question's number and of its text,
// and the gap between the columns.
constexpr double kListMm = 240;
constexpr double kNumberMm = 9;
constexpr double kTextMm = 76;
constexpr double kColumnGapMm = 8;
// The columns, and the rows that the most questions of a paper take in them.
constexpr std::size_t kColumns = 2;
constexpr std::size_t kMostRows = (papers::kMostQuestions + kColumns - 1) / kColumns;

constexpr double kMmPerPt = 25.4 / 72;

// One size of the text of a question: its font size and the height of each of its lines.
struct FontStep {
  double pt;
  double lineMm;
};
// The sizes of a cell's text, the largest first; each cell takes one of them.
constexpr std::array<FontStep, 5> kFontSteps = {
    {{12, 6}, {10.5, 5.2}, {9, 4.5}, {7.5, 3.7}, {6, 3}}};

// One size of a page's title, with the room between its letters.
struct TitleStep {
  double pt;
  double letterSpacingMm;
};
// The sizes of the title, the largest first: a long title takes a smaller one.
constexpr std::array<TitleStep, 3> kTitleSteps = {{{18, 1}, {14, 0.5}, {11, 0}}};

// The blanks of a sheet's second line, each followed by a line to write on.
constexpr std::array<const char*, 4> kBlankFields = {"姓名", "班级", "日期", "得分"};

}  // namespace sheet

// A piece of a line that is kept whole: a term or an operator of a question, a word of an
// answer. A line may break before it when `wrapsBefore` holds; otherwise it follows the piece
// before it after a blank that does not break.
struct Piece {
  std::string text;
  bool wrapsBefore = false;
};

// One question laid out in its cell.
struct Cell {
  // Its number on the paper, from 1.
  std::size_t number = 0;
  // The size of its text, an index into sheet::kFontSteps.
  std::size_t step = 0;
  // The paper's question, which must outlive the layout.
  const answers::Question* question = nullptr;
  // The question before its "=", as the key writes it (Question::expression): its terms and
  // operators, one blank between each two.
  std::vector<Piece> pieces;
  // From this piece on, the question stays on one line with its blank or its answer, which so
  // never stands alone.
  std::size_t tail = 0;
  // On a key: the answer's words (Value::answerText), and whether it is a reason (无解…) or an
  // approximation, which stands in place of the "=" ("≈ 4.9466"). Empty on a sheet.
  std::vector<Piece> answer;
  bool reason = false;
  bool approximate = false;
};

// One page: a paper's sheet, or its key.
struct PageLayout {
  bool key = false;
  // The title line, and its size, an index into sheet::kTitleSteps.
  std::string title;
  std::size_t titleStep = 0;
  // Whether the questions and reasons are written with × and ÷ (SheetOptions::schoolSigns).
  bool schoolSigns = true;
  // The source line's parts: the paper's file name and its number of questions.
  std::string fileName;
  std::size_t questionCount = 0;
  // The height of each row of the two columns, top to bottom; they add up to at most
  // sheet::kListMm.
  std::vector<double> rowsMm;
  // The questions, numbered down the first column and then the second, as in the file: the
  // first rowsMm.size() cells are the first column's.
  std::vector<Cell> cells;
};

// The layout of the sheet of `paper`, or of its key, which refers to `paper`'s questions: the
// paper must outlive it. A question or answer too long for its row wraps inside its cell, and its
// row takes the room it needs from the others; when the page is still too short, all its
// questions take a smaller size, and past that the longest ones alone. A key's fractions stand
// stacked when `stackedFractions` holds, numerator over denominator, in a line of their own
// height (a Word document's equations), and otherwise in the line as text (the HTML page).
PageLayout sheetLayout(const paperfiles::Paper& paper, const SheetOptions& options);
PageLayout keyLayout(const paperfiles::Paper& paper, const SheetOptions& options,
                     bool stackedFractions);

// The widest `text` is in the usual fonts, in em: what the layout measures a line by.
double textEm(const std::string& text);

// The title of the whole document: that of the sheet of `first`, or "数学试卷" without a paper.
std::string documentTitle(const paperfiles::Paper* first, const SheetOptions& options);

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_SHEETLAYOUT_H_
