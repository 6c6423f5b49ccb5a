#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HighGenerator.h"
#include "MiddleGenerator.h"
#include "Paper.h"
#include "PaperManager.h"
#include "PrimaryGenerator.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

using print_test::quoted;
using print_test::run;
using print_test::ScratchDir;

bool onPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The page's text without any blank, so that wrapped lines still hold whole questions.
std::string squeezed(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\xC2\xA0") == 0) {
      ++i;
    } else if (text[i] != ' ' && text[i] != '\n' && text[i] != '\t' && text[i] != '\f') {
      out += text[i];
    }
  }
  return out;
}

// The text of page `page`, its left column and then its right one, so that the two columns
// do not interleave.
std::string pageText(const ScratchDir& dir, int page) {
  std::string text;
  for (const char* x : {"0", "298"}) {
    const auto outcome =
        run(dir, "pdftotext -raw -f " + std::to_string(page) + " -l " + std::to_string(page) +
                     " -x " + x + " -y 0 -W 297 -H 842 sheets.pdf -");
    text += outcome.out;
  }
  return squeezed(text);
}

std::vector<std::string> generated(QuestionGenerator& generator) {
  std::vector<std::string> questions;
  questions.reserve(30);
  for (int i = 0; i < 30; ++i) {
    questions.push_back(generator.generateQuestion());
  }
  return questions;
}

// The widest questions the grammar allows, to show that they too fit.
std::vector<std::string> widest() {
  std::vector<std::string> questions;
  const std::array<const char*, 3> functions = {"sin", "cos", "tan"};
  for (int i = 0; i < 30; ++i) {
    std::string q;
    for (int t = 0; t < 5; ++t) {
      q += (t > 0 ? std::string(" ") + "+-*/"[(i + t) % 4] + " " : "") + functions[(i + t) % 3] +
           std::to_string(91 + (i + t) % 9 + (t == 4 ? 1 : 0)) + "°";
    }
    questions.push_back(q + " = ?");
  }
  return questions;
}

// The longest answers: fractions with long denominators and long decimals beside them.
std::vector<std::string> longestAnswers() {
  const std::array<int, 10> primes = {97, 89, 83, 79, 73, 71, 67, 61, 59, 53};
  std::vector<std::string> questions;
  for (int i = 0; i < 30; ++i) {
    std::string q = i % 2 == 0 ? "1" : "99²";
    for (int t = 0; t < 4; ++t) {
      q += (i % 2 == 0 || t < 2 ? " / " : " + ") + std::to_string(primes[(i + t) % 10]) + "²";
    }
    questions.push_back(q + " = ?");
  }
  return questions;
}

TEST(RenderTest, PrintsEveryThirtyQuestionSheetAndItsKeyOnOneA4PageEach) {
  if (!onPath("chromium")) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  }
  if (!onPath("pdfinfo") || !onPath("pdftotext")) {
    GTEST_SKIP() << "pdfinfo and pdftotext are not installed (Debian package poppler-utils)";
  }
  if (std::system("fc-list :lang=zh family 2>/dev/null | grep -q .") != 0) {
    GTEST_SKIP() << "no Chinese font is installed (Debian package fonts-wqy-microhei or "
                    "fonts-noto-cjk), so the sheets' Chinese cannot be read back";
  }
  ScratchDir dir;
  std::filesystem::create_directory(dir / "papers");
  PrimaryGenerator primary;
  MiddleGenerator middle;
  HighGenerator high;
  const std::vector<std::vector<std::string>> papers = {
      generated(primary), generated(middle), generated(high), widest(), longestAnswers()};
  for (std::size_t p = 0; p < papers.size(); ++p) {
    print_test::writeFile(dir / ("papers/" + std::to_string(p + 1) + ".txt"), paperText(papers[p]));
  }
  auto outcome = run(dir, quoted(MATHPAPER_PRINT_EXECUTABLE) + " --answers -o sheets.html papers");
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  // A fresh profile, no network, no sandbox only where root cannot have one.
  std::filesystem::create_directory(dir / "profile");
  const std::string chromium =
      "timeout 120 chromium --headless --disable-gpu --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--no-pdf-header-footer --user-data-dir=" +
      quoted((dir / "profile").string()) + (geteuid() == 0 ? " --no-sandbox" : "") +
      " --print-to-pdf=sheets.pdf " + quoted("file://" + (dir / "sheets.html").string());
  outcome = run(dir, chromium);
  ASSERT_TRUE(std::filesystem::exists(dir / "sheets.pdf")) << outcome.err;

  const auto info = run(dir, "pdfinfo -f 1 -l 100 sheets.pdf");
  const std::size_t pages = 2 * papers.size();
  EXPECT_NE(info.out.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
      << info.out;
  std::size_t a4 = 0;
  for (auto at = info.out.find("pts (A4)"); at != std::string::npos;
       at = info.out.find("pts (A4)", at + 1)) {
    ++a4;
  }
  EXPECT_EQ(a4, pages) << info.out;

  for (std::size_t p = 0; p < papers.size(); ++p) {
    const Paper paper = Paper::read(dir / ("papers/" + std::to_string(p + 1) + ".txt"));
    const std::string sheet = pageText(dir, static_cast<int>(2 * p + 1));
    const std::string key = pageText(dir, static_cast<int>(2 * p + 2));
    EXPECT_NE(sheet.find("姓名"), std::string::npos) << "sheet " << p + 1;
    EXPECT_EQ(sheet.find("参考答案"), std::string::npos) << "sheet " << p + 1;
    EXPECT_NE(key.find("参考答案"), std::string::npos) << "key " << p + 1;
    EXPECT_EQ(key.find("姓名"), std::string::npos) << "key " << p + 1;
    int number = 1;
    for (const Question& q : paper.questions()) {
      const std::string expression = squeezed(q.expression(true));
      const std::string answer = squeezed(q.value().answerText());
      const std::string numbered = std::to_string(number++).append(".").append(expression);
      EXPECT_NE(sheet.find(numbered + "="), std::string::npos) << q.text() << "\n" << sheet;
      std::string keyed = numbered;
      keyed.append(answer.rfind("≈", 0) == 0 ? "" : "=").append(answer);
      EXPECT_NE(key.find(keyed), std::string::npos) << keyed << "\n" << key;
    }
  }
}

}  // namespace
