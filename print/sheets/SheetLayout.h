#ifndef MATHPAPER_PRINT_SHEETS_SHEETLAYOUT_H_
#define MATHPAPER_PRINT_SHEETS_SHEETLAYOUT_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paperfiles/Paper.h"
#include "papers/PaperLines.h"

namespace print::sheets {

// A day of the calendar, as a sheet shows it (2027年1月4日).
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// What goes on the printed pages.
struct SheetOptions {
  // The sheet of each paper, for the class.
  bool sheets = true;
  // The answer key of each paper, on a page of its own after its sheet.
  bool keys = false;
  // ×, ÷ and the minus sign − as school books write them; false keeps the file's *, / and -.
  bool schoolSigns = true;
  // Replaces the title line ("初中数学试卷") when not empty.
  std::string title;
  // Replaces the level found in the questions.
  std::optional<answers::Level> level;
  // The points of each question: above 0, a heading "一、计算题（每小题 N 分，共 M 分）" stands
  // above the questions of the sheet and of the key.
  int points = 0;
  // 1: each paper once; 2: each paper as A卷 and as B卷, the same questions in another order.
  int versions = 1;
  // The date a sheet shows for a paper whose name holds none: the day it is printed.
  Date today;
};

// The page as every writer draws it, in mm and pt, never in a font's line heights: whatever
// Chinese font the reader has (Microsoft YaHei or SimSun on Windows, PingFang SC on a Mac, Noto
// Sans CJK SC or WenQuanYi on Linux), its ascents and descents differ enough to push a page
// built on them onto a second sheet. An A4 portrait page holds, inside its margins, the title,
// the source line, on a sheet the line of blanks, the heading of the questions where there is
// one, and the questions in two columns of rows whose heights the layout works out; below them
// stays the room a teacher needs to add a line of her own and a second line of the title in
// Word, and the margins leave room for a header and a footer within what printers print.
namespace sheet {

constexpr double kPageWidthMm = 210;
constexpr double kPageHeightMm = 297;
constexpr double kTopMarginMm = 20;
constexpr double kBottomMarginMm = 20;
constexpr double kSideMarginMm = 16;
// Where a header and a footer stand from the page's edge.
constexpr double kHeaderMm = 12;
// A title's line, on a title of one line and of two.
constexpr double kTitleMm = 11;
constexpr double kTwoLineTitleMm = 9;
constexpr double kSourceMm = 5;
constexpr double kSourceGapMm = 3;
constexpr double kSourcePt = 9;
constexpr double kBlanksMm = 8;
constexpr double kBlanksGapMm = 4;
constexpr double kBlanksPt = 12;
constexpr double kBlanksLineMm = 7;
// The heading of the questions (一、计算题…): its line and the room below it.
constexpr double kHeadingMm = 7;
constexpr double kHeadingGapMm = 1;
constexpr double kHeadingPt = 12;
// Kept free below the questions for a teacher's edits: a paragraph of 12 pt and one more line
// of the title.
constexpr double kEditRoomMm = 21;
// The line to write a name or a score on, and the blank of a question.
constexpr double kNameLineMm = 24;
constexpr double kBlankMm = 20;
// The width of a question's number and of its text, and the gap between the two columns.
constexpr double kNumberMm = 9;
constexpr double kTextMm = 76;
constexpr double kColumnGapMm = 8;
// The columns, and the rows that the most questions of a paper take in them.
constexpr std::size_t kColumns = 2;
constexpr std::size_t kMostRows = (papers::kMostQuestions + kColumns - 1) / kColumns;

constexpr double kMmPerPt = 25.4 / 72;

// One size of the text of a question: its font size and the height of each of its lines, which
// is at least the natural line of the usual Chinese fonts at that size (Noto Sans CJK's is
// 1.45 em), so that a word processor that lets a line grow to its font's keeps to it.
struct FontStep {
  double pt;
  double lineMm;
};
// The sizes of a cell's text, the largest first; each cell takes one of them.
constexpr std::array<FontStep, 5> kFontSteps = {
    {{12, 6.3}, {10.5, 5.5}, {9, 4.7}, {7.5, 4}, {6, 3.2}}};
// The smallest step of a key: its text is never below 9 pt; a key that does not fit its page
// at that size goes on over more pages.
constexpr std::size_t kSmallestKeyStep = 2;

// One size of a page's title, with the room between its letters.
struct TitleStep {
  double pt;
  double letterSpacingMm;
};
// The sizes of the title, the largest first: a long title takes two lines, and then a smaller
// size.
constexpr std::array<TitleStep, 3> kTitleSteps = {{{18, 1}, {14, 0.5}, {11, 0}}};

// The blanks of a sheet's second line, each followed by a line to write on.
constexpr std::array<const char*, 4> kBlankFields = {"姓名", "班级", "学号", "得分"};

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
  // Its number on the page's paper, from 1.
  std::size_t number = 0;
  // The size of its text, an index into sheet::kFontSteps.
  std::size_t step = 0;
  // The height its text takes at that size, in mm.
  double textMm = 0;
  // The paper's question, which must outlive the layout.
  const answers::Question* question = nullptr;
  // The question before its "=", as the key writes it (Question::expression): its terms and
  // operators, between each two a blank at which a line may break.
  std::vector<std::string> pieces;
  // On a key: the answer's words (Value::answerText), and whether it is a reason (无解…) or an
  // approximation, which stands in place of the "=" ("≈ 4.9466"). Empty on a sheet.
  std::vector<Piece> answer;
  bool reason = false;
  bool approximate = false;
};

// One page: a paper's sheet, or its key or a part of it.
struct PageLayout {
  bool key = false;
  // The title line, and its size, an index into sheet::kTitleSteps, on one line or two.
  std::string title;
  std::size_t titleStep = 0;
  std::size_t titleLines = 1;
  // Whether the questions and reasons are written with ×, ÷ and − (SheetOptions::schoolSigns).
  bool schoolSigns = true;
  // The source line: on a sheet the paper's date, on a key its file name, and the number of
  // questions.
  std::string source;
  // The heading of the questions ("一、计算题（每小题 3 分，共 90 分）"), or empty.
  std::string heading;
  // The height of each row of the two columns, top to bottom.
  std::vector<double> rowsMm;
  // The questions, numbered down the first column and then the second: the first
  // rowsMm.size() cells are the first column's.
  std::vector<Cell> cells;
};

// The layout of the sheet of `paper`, or of its key, which refers to `paper`'s questions: the
// paper must outlive it. `version` is 0 for the paper as it is (A卷 where there are two), 1 for
// its B卷. A question or answer too long for its row wraps inside its cell, and its row takes
// the room it needs from the others; when the page is still too short, all its questions take a
// smaller size, and past that the longest ones alone. A key keeps to 9 pt and takes a page more
// where it needs one. A key's fractions stand stacked when `stackedFractions` holds, numerator
// over denominator, in a line of their own height (a Word document's equations), and otherwise
// in the line as text (the HTML page).
PageLayout sheetLayout(const paperfiles::Paper& paper, const SheetOptions& options,
                       std::size_t version = 0);
std::vector<PageLayout> keyLayout(const paperfiles::Paper& paper, const SheetOptions& options,
                                  bool stackedFractions, std::size_t version = 0);

// How many pages `options` ask for of `paper`, each version's sheet and key, as the layout
// sets them.
std::size_t pagesOf(const paperfiles::Paper& paper, const SheetOptions& options,
                    bool stackedFractions);

// The order of the questions of `version` of `paper`: 0, 1, 2… for the paper as it is; for its
// B卷 a shuffle drawn from the questions' own text, so that the same paper gives the same order
// on every machine, and never the paper's own where it has two questions or more.
std::vector<std::size_t> questionOrder(const paperfiles::Paper& paper, std::size_t version);

// The date in the name of a paper of mathpaper, year-month-day-hour-minute-second.txt with a
// copy's "_2" or without ("2027-1-4-1-9-12.txt"); nothing for any other name.
std::optional<Date> dateOfName(const std::string& fileName);

// `text` with each hyphen-minus as the minus sign U+2212, as school books write it.
std::string withMinusSigns(std::string_view text);

// The widest `text` is in the usual fonts, in em: what the layout measures a line by.
double textEm(const std::string& text);

// The title of the whole document: --title, or the level's (--level, or the one level of all
// the papers, `common`), or "数学试卷" for papers of mixed levels.
std::string documentTitle(std::optional<answers::Level> common, const SheetOptions& options);

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_SHEETLAYOUT_H_
