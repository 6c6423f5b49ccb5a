// The lines of a paper file over its bytes, as a login and mathpaper-print read them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PaperFormat.h"
#include "gtest/gtest.h"
#include "papers/PaperLines.h"

namespace {

std::vector<std::string> linesOf(std::string_view bytes) {
  papers::PaperLines lines(bytes);
  std::vector<std::string> all;
  std::string_view line;
  while (lines.next(line)) {
    all.emplace_back(line);
    EXPECT_EQ(lines.lineNumber(), all.size()) << bytes;
  }
  return all;
}

struct LinesCase {
  std::string bytes;
  std::vector<std::string> lines;
};

const std::vector<LinesCase> kCases = {
    {"", {}},
    {"\n", {""}},
    {"1.a\n\n2.b\n\n", {"1.a", "", "2.b", ""}},
    {"1.a\r\n\r\n2.b\r\n\r\n", {"1.a", "", "2.b", ""}},
    {"1.a\n2.b", {"1.a", "2.b"}},          // a last line without a line feed counts
    {"1.a\r", {"1.a\r"}},                  // a carriage return alone is no line end
    {"1.a\rb\n\r\r\n", {"1.a\rb", "\r"}},  // only the one right before the line feed
    {"\r\n\n\r\n", {"", "", ""}},
    {std::string("1.\0x\n", 5), {std::string("1.\0x", 4)}},  // bytes are bytes
};

TEST(PaperLinesTest, CutsLinesAtLineFeedsWithACarriageReturnOnlyBeforeOne) {
  for (const LinesCase& c : kCases) {
    EXPECT_EQ(linesOf(c.bytes), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(PaperLinesTest, CutsALineAtItsFirstFullStopOnly) {
  struct Case {
    std::string line;
    std::optional<std::pair<std::string, std::string>> parts;  // the number and the question
  };
  const std::vector<Case> cases = {
      {"12.3 + 4 = ?", {{"12", "3 + 4 = ?"}}},
      {"1.", {{"1", ""}}},
      {"1.2.3", {{"1", "2.3"}}},  // later full stops belong to the question
      {". x", {{"", " x"}}},
      {"", std::nullopt},
      {"3 + 4 = ?", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<papers::NumberedLine> numbered = papers::numberedLine(c.line);
    ASSERT_EQ(numbered.has_value(), c.parts.has_value()) << c.line;
    if (numbered) {
      EXPECT_EQ(numbered->number, c.parts->first) << c.line;
      EXPECT_EQ(numbered->question, c.parts->second) << c.line;
    }
  }
}

TEST(PaperLinesTest, GivesTheHistoryThatTheTestsOwnReadingTakes) {
  for (const LinesCase& c : kCases) {
    std::vector<std::string> history;
    for (const std::string& line : linesOf(c.bytes)) {
      if (const std::optional<papers::NumberedLine> numbered = papers::numberedLine(line)) {
        history.emplace_back(numbered->question);
      }
    }
    EXPECT_EQ(history, test_support::historyOf(c.bytes)) << testing::PrintToString(c.bytes);
  }
}

TEST(PaperLinesTest, WritesEachQuestionAfterItsNumberWithTheLineEndGiven) {
  EXPECT_EQ(papers::paperFileContent({"1 + 2 = ?", "√4 = ?"}, "\r\n"),
            "1.1 + 2 = ?\r\n\r\n2.√4 = ?\r\n\r\n");
  EXPECT_EQ(papers::paperFileContent({}, "\n"), "");
}

}  // namespace
