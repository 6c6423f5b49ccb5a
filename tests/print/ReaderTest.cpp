// The Word document as readers other than Word read it: pandoc, which turns it into LaTeX and
// plain text, and python-docx. Each case is skipped where its reader is missing. LibreOffice
// lays it out in RenderTest.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "PaperFormat.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

using print_test::ProcessOutcome;
using print_test::ScratchTree;
using print_test::writeFile;
using test_support::paperFileText;

bool onPath(const std::string& tool) {
  return !test_support::findOnPath(tool).empty();
}

// `text` with each `from` as `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// `text` with the no-break space (U+00A0) of Word as the blank it stands for.
std::string plainSigns(const std::string& text) {
  return replaced(text, "\u00A0", " ");
}

// A question, its sheet's text, and its answer on the key as pandoc writes it in LaTeX, worked
// out by hand: the fraction and the textbook form an equation, each root a radical, the decimal
// and a whole number text.
struct Keyed {
  const char* question;
  const char* sheet;
  const char* key;
};

const std::vector<Keyed> kKeyed = {
    {"85 / 3 + 2 - 41 = ?", "85 ÷ 3 + 2 − 41 = ", R"(\(- \frac{32}{3}\) ≈~\textbf{−10.67})"},
    {"7 / 28 * 3 = ?", "7 ÷ 28 × 3 = ", R"(\(\frac{3}{4}\) =~\textbf{0.75})"},
    {"sin30° + tan45° = ?", "sin30° + tan45° = ", R"(\(\frac{3}{2}\) =~\textbf{1.5})"},
    {"0 - 1 / 3 = ?", "0 − 1 ÷ 3 = ", R"(\(- \frac{1}{3}\) ≈~\textbf{−0.33})"},
    {"1 / 1050 = ?",
     "1 ÷ 1050 = ", R"(\(\frac{1}{1050}\) ≈~\textbf{9.5~×~10\textsuperscript{−4}})"},
    {"(2 + 3)² / 7 = ?", "(2 + 3)² ÷ 7 = ", R"(\(\frac{25}{7}\) ≈~\textbf{3.57})"},
    {"√(16 + 9) / 10 = ?", "√(16 + 9) ÷ 10 = ", R"(\(\frac{1}{2}\) =~\textbf{0.5})"},
    {"(1 - 4)² = ?", "(1 − 4)² = ", R"(=~\textbf{9})"},
    {"2 - 1000 * 3 = ?", "2 − 1000 × 3 = ", R"(=~\textbf{−2998})"},
    {"5 / (3 - 3) = ?", "5 ÷ (3 − 3) = ", R"(=~\textbf{无解（除数 (3 − 3) 等于 0）})"},
    {"78² / √22 = ?", "78² ÷ √22 = ", R"(=~\(\frac{3042\sqrt{22}}{11}\) ≈~\textbf{1297.1132})"},
    {"0 - sin75° = ?",
     "0 − sin75° = ", R"(=~\(- \frac{\sqrt{6} + \sqrt{2}}{4}\) ≈~\textbf{−0.9659})"},
    {"81 * √86 - 51² + 56 * √44 = ?", "81 × √86 − 51² + 56 × √44 = ",
     R"(=~\(81\sqrt{86} + 112\sqrt{11} - 2601\) ≈~\textbf{−1478.3749})"},
    {"0 - 2 - √2 = ?",
     "0 − 2 − √2 = ", R"(=~\(- \left( 2 + \sqrt{2} \right)\) ≈~\textbf{−3.4142})"},
    {"1 / 3 + √2 = ?", "1 ÷ 3 + √2 = ", R"(=~\(\frac{1 + 3\sqrt{2}}{3}\) ≈~\textbf{1.7475})"},
};

TEST(PandocTest, ReadsEveryQuestionAndTheKeysFractionsAndRadicalsAsLatex) {
  if (!onPath("pandoc")) {
    GTEST_SKIP() << "pandoc is not installed (Debian package pandoc)";
  }
  const ScratchTree dir = print_test::scratch();
  std::vector<std::string> questions;
  std::transform(kKeyed.begin(), kKeyed.end(), std::back_inserter(questions),
                 [](const Keyed& k) { return std::string(k.question); });
  writeFile(dir / "a.txt", paperFileText(questions));
  ASSERT_EQ(print_test::run(dir, {MATHPAPER_PRINT_EXECUTABLE, "--answers", "-o", "a.docx", "a.txt"})
                .status,
            0);
  const ProcessOutcome plain =
      print_test::run(dir, {"pandoc", "--wrap=none", "-f", "docx", "-t", "plain", "a.docx"});
  ASSERT_EQ(plain.status, 0) << plain.errors;
  const ProcessOutcome latex =
      print_test::run(dir, {"pandoc", "--wrap=none", "-f", "docx", "-t", "latex", "a.docx"});
  ASSERT_EQ(latex.status, 0) << latex.errors;
  const std::string text = plainSigns(plain.output);
  const std::string key = plainSigns(latex.output.substr(latex.output.find("参考答案")));
  for (const Keyed& k : kKeyed) {
    EXPECT_NE(text.find(std::string(k.sheet) + "_________"), std::string::npos) << k.sheet << "\n"
                                                                                << text;
    EXPECT_NE(key.find(k.key), std::string::npos) << k.question << "\n" << key;
  }
}

// python-docx finds every question of every sheet as the text of its paragraph, in Word's list,
// and the key's answers with their minus signs, which it reads as U+2212.
TEST(PythonDocxTest, FindsEveryQuestionAsTextInItsParagraphWithItsMinusSigns) {
  const ScratchTree dir = print_test::scratch();
  const auto paragraphs = [&dir](const std::string& file) {
    return print_test::run(dir, {READ_DOCX_SCRIPT, "paragraphs", (dir / file).string()});
  };
  const ProcessOutcome probe = paragraphs("none.docx");
  if (probe.status == 77) {
    GTEST_SKIP() << probe.output;
  }
  writeFile(dir / "a.txt", paperFileText({"37 + 4 = ?", "2 - 1000 * 3 = ?", "1 / 1050 = ?",
                                          "85 / 3 + 2 - 41 = ?"}));
  ASSERT_EQ(print_test::run(dir, {MATHPAPER_PRINT_EXECUTABLE, "--answers", "-o", "d.docx", "a.txt"})
                .status,
            0);
  const ProcessOutcome read = paragraphs("d.docx");
  ASSERT_EQ(read.status, 0) << read.output << read.errors;
  std::vector<std::string> lines;
  std::istringstream in(read.output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("题目\t", 0) == 0 || line.rfind("答案\t", 0) == 0) {
      lines.push_back(line);
    }
  }
  // The fractions are equations, which python-docx does not read as text.
  const std::vector<std::string> expected = {"题目\t37 + 4 = _________",
                                             "题目\t2 − 1000 × 3 = _________",
                                             "题目\t1 ÷ 1050 = _________",
                                             "题目\t85 ÷ 3 + 2 − 41 = _________",
                                             "答案\t37 + 4 = 41",
                                             "答案\t2 − 1000 × 3 = −2998",
                                             "答案\t1 ÷ 1050 =  ≈ 9.5 × 10−4",
                                             "答案\t85 ÷ 3 + 2 − 41 =  ≈ −10.67"};
  EXPECT_EQ(lines, expected) << read.output;
}

}  // namespace
