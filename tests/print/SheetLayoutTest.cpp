// The layout of a sheet and of a key, which both writers draw: the rows and their heights in mm,
// the cells in their columns, the pieces a question wraps between, the title and its size. The
// expected figures are worked out by hand from the page's measures: inside margins of 20 mm
// (257 mm of the page's 297), a title of 11 mm, the source line's 5 mm and 3 mm below it, on a
// sheet the blanks' 8 mm and 4 mm below them, and 21 mm kept for a teacher's edits, leave a
// sheet a list of 205 mm in two columns and a key one of 217 mm, in the rows of a full sheet
// (217 / 15 mm); a sheet's rows are at most 40 mm.

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "paperfiles/Paper.h"
#include "sheets/SheetLayout.h"

namespace {

using print::answers::Level;
using print::paperfiles::Paper;
using print::sheets::keyLayout;
using print::sheets::PageLayout;
using print::sheets::sheetLayout;
using print::sheets::SheetOptions;

// A paper of `count` copies of `question`, read as from a file named p.txt.
Paper paperOf(std::size_t count, const std::string& question = "1 + 2 = ?") {
  std::string text;
  for (std::size_t n = 1; n <= count; ++n) {
    text += std::to_string(n) + "." + question + "\n\n";
  }
  return Paper::parse("p.txt", text);
}

// The one page of a key that fits its page.
PageLayout onePage(const std::vector<PageLayout>& pages) {
  EXPECT_EQ(pages.size(), 1U);
  return pages.empty() ? PageLayout() : pages.front();
}

double total(const std::vector<double>& rows) {
  return std::accumulate(rows.begin(), rows.end(), 0.0);
}

TEST(SheetLayoutTest, SharesTheListAmongTheRowsOfTwoColumns) {
  struct Case {
    std::size_t questions;
    bool key;
    std::size_t rows;
    double rowMm;
  };
  const std::vector<Case> cases = {
      {30, false, 15, 205 / 15.0}, {29, false, 15, 205 / 15.0}, {12, false, 6, 205 / 6.0},
      {11, false, 6, 205 / 6.0},   {3, false, 2, 40},           // 205 / 2, but at most 40
      {1, false, 1, 40},           {30, true, 15, 217 / 15.0},  // a key's rows are a full sheet's
      {3, true, 2, 217 / 15.0},
  };
  for (const Case& c : cases) {
    const Paper paper = paperOf(c.questions);
    const PageLayout page = c.key ? onePage(keyLayout(paper, {}, false)) : sheetLayout(paper, {});
    const std::string which = std::to_string(c.questions) + (c.key ? " on a key" : " on a sheet");
    ASSERT_EQ(page.rowsMm.size(), c.rows) << which;
    for (const double row : page.rowsMm) {
      EXPECT_NEAR(row, c.rowMm, 1e-9) << which;
    }
    ASSERT_EQ(page.cells.size(), c.questions) << which;
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
      EXPECT_EQ(page.cells[i].number, i + 1) << which;
      EXPECT_EQ(page.cells[i].step, 0U) << which;  // the largest size
      EXPECT_EQ(page.cells[i].question, &paper.questions()[i]) << which;
    }
    EXPECT_EQ(page.key, c.key) << which;
    // A key names its file, a sheet the day it is printed where the name holds no date.
    const std::string count = "共 " + std::to_string(c.questions) + " 题";
    EXPECT_EQ(page.source, c.key ? "p.txt · " + count : count) << which;
  }
}

TEST(SheetLayoutTest, LetsALongQuestionTakeTheRoomItNeedsFromTheOthers) {
  // 63 nine-digit numbers: several lines at any size.
  std::string longest = "999999999";
  for (int i = 1; i < 63; ++i) {
    longest += " + 999999999";
  }
  std::string text;
  for (std::size_t n = 1; n <= 30; ++n) {
    text += std::to_string(n) + "." + (n == 4 ? longest : std::string("1 + 2")) + " = ?\n";
  }
  const Paper paper = Paper::parse("p.txt", text);
  for (const bool key : {false, true}) {
    const PageLayout page = key ? onePage(keyLayout(paper, {}, false)) : sheetLayout(paper, {});
    ASSERT_EQ(page.rowsMm.size(), 15U) << key;
    EXPECT_LE(total(page.rowsMm), (key ? 217 : 205) + 1e-9) << key;
    // Question 4 stands in the fourth row of the first column, which the rows of the short
    // questions gave the room it needs.
    EXPECT_GT(page.rowsMm[3], (key ? 217 : 205) / 15.0) << key;
    for (std::size_t row = 0; row < page.rowsMm.size(); ++row) {
      if (row != 3) {
        EXPECT_LT(page.rowsMm[row], page.rowsMm[3]) << key << " row " << row;
      }
    }
  }
}

TEST(SheetLayoutTest, SetsAWordKeysColumnsOneAfterTheOtherWhereItsRowsWouldNotFit) {
  // Questions 1-6 of the first column and 25-30 of the second have long textbook forms over a
  // denominator, the others are short: twelve rows hold a tall answer, while each column holds
  // six tall ones and nine short ones.
  const std::string tall = "√67 / √90 / 27 + 47 - 60²";
  std::string text;
  for (std::size_t n = 1; n <= 30; ++n) {
    text += std::to_string(n) + "." + (n <= 6 || n >= 25 ? tall : std::string("1 + 2")) + " = ?\n";
  }
  const Paper paper = Paper::parse("p.txt", text);
  // A Word document flows each column's questions one after another, so its key fits one page.
  const PageLayout word = onePage(keyLayout(paper, {}, true));
  ASSERT_EQ(word.cells.size(), 30U);
  double tallestColumn = 0;
  double rowsTaken = 0;
  for (std::size_t row = 0; row < 15; ++row) {
    rowsTaken += std::max(word.cells[row].textMm, word.cells[row + 15].textMm) + 2;
  }
  for (const std::size_t first : {0, 15}) {
    double column = 0;
    for (std::size_t i = first; i < first + 15; ++i) {
      column += word.cells[i].textMm + 2;
    }
    tallestColumn = std::max(tallestColumn, column);
  }
  // What the fixture is for: its rows, each as tall as its taller answer, would not fit.
  EXPECT_GT(rowsTaken, 217);
  EXPECT_LE(tallestColumn, 217);
  EXPECT_NEAR(total(word.rowsMm), 217, 1e-9);
  for (const auto& cell : word.cells) {
    EXPECT_LE(cell.step, 2U) << cell.number;  // 9 pt or more
  }
}

TEST(SheetLayoutTest, GivesAKeyTheRoomKeptForEditsRatherThanAPageForItsLastAnswers) {
  // Eight long textbook forms over a denominator and 22 short answers: more than the 217 mm a
  // key's list keeps clear of the 21 mm for a teacher's edits, less than both.
  std::string text;
  for (std::size_t n = 1; n <= 30; ++n) {
    text += std::to_string(n) + "." +
            (n <= 8 ? std::string("√67 / √90 / 27 + 47 - 60²") : std::string("1 + 2")) + " = ?\n";
  }
  const PageLayout word = onePage(keyLayout(Paper::parse("p.txt", text), {}, true));
  EXPECT_EQ(word.cells.size(), 30U);
  EXPECT_GT(total(word.rowsMm), 217);
  EXPECT_LE(total(word.rowsMm), 217 + 21 + 1e-9);
}

TEST(SheetLayoutTest, CutsAQuestionIntoItsTermsAndOperators) {
  const Paper paper = Paper::parse("p.txt", "1.(12+5)*3-(4 + 2) = ?\n");
  const PageLayout page = sheetLayout(paper, {});
  ASSERT_EQ(page.cells.size(), 1U);
  std::string pieces;
  for (const std::string& piece : page.cells[0].pieces) {
    pieces += "|" + piece;
  }
  // The writers draw the minus sign of school books for the file's "-".
  EXPECT_EQ(pieces, "|(12|+|5)|×|3|-|(4|+|2)");
  SheetOptions ascii;
  ascii.schoolSigns = false;
  EXPECT_EQ(sheetLayout(paper, ascii).cells[0].pieces[3], "*");
}

// The words of each answer of `key`, with "|" where a line may wrap before one, and what the
// cell is marked as.
std::string answerWords(const PageLayout& key) {
  std::string words;
  for (const auto& cell : key.cells) {
    for (const auto& word : cell.answer) {
      words += (word.wrapsBefore ? "|" : " ") + word.text;
    }
    words += cell.approximate ? " (≈)" : "";
    words += cell.reason ? " (reason)" : "";
    words += "\n";
  }
  return words;
}

// A textbook form may wrap before its "+" and "-" on a page that writes it as text, and stays
// on one line where it is set as one equation.
TEST(SheetLayoutTest, WritesAnAnswerInWordsThatWrapOnlyBeforeItsSign) {
  const Paper paper =
      Paper::parse("p.txt",
                   "1.85 / 3 + 2 - 41 = ?\n2.√57 = ?\n3.5 / (3 - 3) = ?\n4.1 / 3 + √2 = ?\n"
                   "5.sin17° = ?\n");
  const PageLayout key = onePage(keyLayout(paper, {}, false));
  ASSERT_EQ(key.cells.size(), 5U);
  EXPECT_EQ(answerWords(key),
            " -32/3|≈ -10.67\n"
            " √57|≈ 7.5498\n"
            " 无解（除数|(3|-|3)|等于|0） (reason)\n"
            " (1|+ 3√2)/3|≈ 1.7475\n"
            " ≈ 0.2924 (≈)\n");
  EXPECT_EQ(answerWords(onePage(keyLayout(paper, {}, true))),
            " -32/3|≈ -10.67\n"
            " √57|≈ 7.5498\n"
            " 无解（除数|(3|-|3)|等于|0） (reason)\n"
            " (1 + 3√2)/3|≈ 1.7475\n"
            " ≈ 0.2924 (≈)\n");
  EXPECT_TRUE(sheetLayout(paper, {}).cells[0].answer.empty());
}

TEST(SheetLayoutTest, TitlesThePageByItsLevelOrAsAskedInASizeThatFits) {
  const Paper middle = Paper::parse("p.txt", "1.√16 + 3 = ?\n");
  EXPECT_EQ(sheetLayout(middle, {}).title, "初中数学试卷");
  EXPECT_EQ(onePage(keyLayout(middle, {}, false)).title, "初中数学试卷 参考答案");
  SheetOptions asked;
  asked.level = Level::High;
  EXPECT_EQ(sheetLayout(middle, asked).title, "高中数学试卷");
  // Chinese characters are an em each, with the step's room between letters; the title's line
  // is 178 mm, 169 mm of it used, and two lines 304 mm (1.8 lines). At 18 pt a character takes
  // 7.35 mm (6.35 + 1): 16 fit one line (118 mm), 30 and 40 take two (220 and 294 mm); 50 take
  // two at 14 pt (5.44 mm each, 272 mm; 368 mm at 18 pt), 70 two at 11 pt (3.88 mm, 272 mm;
  // 381 mm at 14 pt), and 90 the smallest size, cut (349 mm).
  struct Fit {
    std::size_t characters;
    std::size_t step;
    std::size_t lines;
  };
  for (const Fit& fit :
       std::vector<Fit>{{16, 0, 1}, {30, 0, 2}, {40, 0, 2}, {50, 1, 2}, {70, 2, 2}, {90, 2, 2}}) {
    asked.title.clear();
    for (std::size_t i = 0; i < fit.characters; ++i) {
      asked.title += "题";
    }
    const PageLayout page = sheetLayout(middle, asked);
    EXPECT_EQ(page.title, asked.title);
    EXPECT_EQ(page.titleStep, fit.step) << fit.characters << " characters";
    EXPECT_EQ(page.titleLines, fit.lines) << fit.characters << " characters";
  }
}

}  // namespace
