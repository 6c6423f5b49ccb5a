// The layout of a sheet and of a key, which both writers draw: the rows and their heights in mm,
// the cells in their columns, the pieces a question wraps between, the title and its size. The
// expected figures are worked out by hand from the page's measures: a list of 240 mm in two
// columns, a key's rows of a full sheet's 16 mm, a sheet's at most 40 mm.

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
      {30, false, 15, 16},                      // 240 / 15
      {29, false, 15, 16}, {12, false, 6, 40},  // 240 / 6
      {11, false, 6, 40},  {3, false, 2, 40},   // 240 / 2, but at most 40
      {1, false, 1, 40},   {30, true, 15, 16},  // a key's rows are a full sheet's
      {3, true, 2, 16},
  };
  for (const Case& c : cases) {
    const Paper paper = paperOf(c.questions);
    const PageLayout page = c.key ? keyLayout(paper, {}, false) : sheetLayout(paper, {});
    const std::string which = std::to_string(c.questions) + (c.key ? " on a key" : " on a sheet");
    EXPECT_EQ(page.rowsMm, std::vector<double>(c.rows, c.rowMm)) << which;
    ASSERT_EQ(page.cells.size(), c.questions) << which;
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
      EXPECT_EQ(page.cells[i].number, i + 1) << which;
      EXPECT_EQ(page.cells[i].step, 0U) << which;  // the largest size
      EXPECT_EQ(page.cells[i].question, &paper.questions()[i]) << which;
    }
    EXPECT_EQ(page.key, c.key) << which;
    EXPECT_EQ(page.fileName, "p.txt") << which;
    EXPECT_EQ(page.questionCount, c.questions) << which;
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
    const PageLayout page = key ? keyLayout(paper, {}, false) : sheetLayout(paper, {});
    ASSERT_EQ(page.rowsMm.size(), 15U) << key;
    EXPECT_LE(total(page.rowsMm), 240 + 1e-9) << key;
    // Question 4 stands in the fourth row of the first column, which the rows of the short
    // questions gave the room it needs.
    EXPECT_GT(page.rowsMm[3], 16) << key;
    for (std::size_t row = 0; row < page.rowsMm.size(); ++row) {
      if (row != 3) {
        EXPECT_LT(page.rowsMm[row], page.rowsMm[3]) << key << " row " << row;
      }
    }
  }
}

TEST(SheetLayoutTest, CutsAQuestionIntoPiecesThatWrapBeforeAnOperatorOutsideAShortPair) {
  const Paper paper = Paper::parse("p.txt", "1.(12+5)*3-(4 + 2) = ?\n");
  const PageLayout page = sheetLayout(paper, {});
  ASSERT_EQ(page.cells.size(), 1U);
  std::string pieces;
  for (const auto& piece : page.cells[0].pieces) {
    pieces += (piece.wrapsBefore ? "|" : " ") + piece.text;
  }
  EXPECT_EQ(pieces, " (12 + 5)|× 3|- (4 + 2)");
  // The last operator and term stay with the blank.
  EXPECT_EQ(page.cells[0].tail, 7U);
  SheetOptions ascii;
  ascii.schoolSigns = false;
  EXPECT_EQ(sheetLayout(paper, ascii).cells[0].pieces[3].text, "*");
}

TEST(SheetLayoutTest, WritesAnAnswerInWordsThatWrapOnlyBeforeItsSign) {
  const Paper paper =
      Paper::parse("p.txt", "1.85 / 3 + 2 - 41 = ?\n2.√57 = ?\n3.5 / (3 - 3) = ?\n");
  const PageLayout key = keyLayout(paper, {}, false);
  ASSERT_EQ(key.cells.size(), 3U);
  std::string words;
  for (const auto& cell : key.cells) {
    for (const auto& word : cell.answer) {
      words += (word.wrapsBefore ? "|" : " ") + word.text;
    }
    words += cell.approximate ? " (≈)" : "";
    words += cell.reason ? " (reason)" : "";
    words += "\n";
  }
  EXPECT_EQ(words,
            " -32/3|≈ -10.67\n"
            " ≈ 7.5498 (≈)\n"
            " 无解（除数|(3|-|3)|等于|0） (reason)\n");
  EXPECT_TRUE(sheetLayout(paper, {}).cells[0].answer.empty());
}

TEST(SheetLayoutTest, TitlesThePageByItsLevelOrAsAskedInASizeThatFits) {
  const Paper middle = Paper::parse("p.txt", "1.√16 + 3 = ?\n");
  EXPECT_EQ(sheetLayout(middle, {}).title, "初中数学试卷");
  EXPECT_EQ(keyLayout(middle, {}, false).title, "初中数学试卷 参考答案");
  SheetOptions asked;
  asked.level = Level::High;
  EXPECT_EQ(sheetLayout(middle, asked).title, "高中数学试卷");
  // Chinese characters are an em each; the title's line is 178 mm, 169 mm of it used: 16 fit
  // at 18 pt (102 mm), 30 only at 14 pt (148 mm; 191 mm at 18 pt), 40 at none (198 mm at 14).
  for (const auto& [characters, step] :
       std::vector<std::pair<std::size_t, std::size_t>>{{16, 0}, {30, 1}, {40, 2}}) {
    asked.title.clear();
    for (std::size_t i = 0; i < characters; ++i) {
      asked.title += "题";
    }
    const PageLayout page = sheetLayout(middle, asked);
    EXPECT_EQ(page.title, asked.title);
    EXPECT_EQ(page.titleStep, step) << characters << " characters";
  }
}

}  // namespace
