// mathpaper-print --format pdf with the real Chromium: a document printed in parts and joined
// into one PDF, read back by poppler's readers (and qpdf's check where it is installed); and
// where the machine cannot hold its PDF, a temporary folder on a small tmpfs, which Chromium
// fills and then ends with status 0.

#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PaperFormat.h"
#include "PrintCommand.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& tool) {
  return !test_support::findOnPath(tool).empty();
}

// The question `number` (from 1) of the paper `paper`, as its file has it, and as a sheet shows
// it, after its number.
std::string question(int paper, int number) {
  return std::to_string(100 * paper + number) + " + " + std::to_string(number) + " = ?";
}
std::string shown(int paper, int number) {
  return std::to_string(number) + ". " + std::to_string(100 * paper + number) + " + " +
         std::to_string(number) + " =";
}

// The line of `pdfinfo`'s report on `pdf` that starts with `field`.
std::string infoLine(const print_test::ScratchTree& dir, const std::string& pdf,
                     const std::string& field) {
  const std::string info = "\n" + print_test::run(dir, {"pdfinfo", pdf}).output;
  const auto at = info.find("\n" + field + ":");
  return at == std::string::npos ? "" : info.substr(at + 1, info.find('\n', at + 1) - at - 1);
}

// Seven papers with their keys in parts of four pages: Chromium prints four parts (the last of
// one paper), which are joined into one PDF. Read back, it has every page of the PDF that
// Chromium printed of the same papers at once, in order, with the same text, the sheet and
// then the key of each paper, its first and its last question; the title of the document, and
// its tags, as readers find them.
TEST(PdfBrowserTest, JoinsThePartsChromiumPrintedIntoOnePdfOfThePagesInOrder) {
  if (!onPath("chromium")) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  }
  if (!onPath("pdfinfo") || !onPath("pdftotext")) {
    GTEST_SKIP() << "pdfinfo and pdftotext are not installed (Debian package poppler-utils)";
  }
  const print_test::ScratchTree dir = print_test::scratch();
  constexpr int kPapers = 7;
  for (int paper = 1; paper <= kPapers; ++paper) {
    std::vector<std::string> questions;
    for (int number = 1; number <= 3 + paper; ++number) {
      questions.push_back(question(paper, number));
    }
    print_test::writeFile(dir / ("papers/" + std::to_string(paper) + ".txt"),
                          test_support::paperFileText(questions));
  }
  for (const auto& [pdf, partPages] : {std::pair<std::string, std::size_t>{"joined.pdf", 4},
                                       std::pair<std::string, std::size_t>{"once.pdf", 1000}}) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(print::runPrintCommand({"--answers", "--format", "pdf", "-o", (dir / pdf).string(),
                                      (dir / "papers").string()},
                                     out, err, false, platform::Desktop::real(), partPages),
              print::kPrintDone)
        << err.str();
  }
  EXPECT_EQ(infoLine(dir, "joined.pdf", "Pages"), "Pages:           14");
  for (const char* field : {"Title", "Tagged", "Page size"}) {
    EXPECT_EQ(infoLine(dir, "joined.pdf", field), infoLine(dir, "once.pdf", field)) << field;
  }
  EXPECT_NE(infoLine(dir, "joined.pdf", "Title"), "");
  for (int page = 1; page <= 2 * kPapers; ++page) {
    // The text as laid out, and in the order it was drawn (-raw), a question and its answer on
    // one line.
    const auto textOf = [&dir, page](const std::string& pdf, bool raw) {
      std::vector<std::string> command = {
          "pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"};
      if (raw) {
        command.insert(command.begin() + 1, "-raw");
      }
      return print_test::run(dir, command).output;
    };
    const std::string text = textOf("joined.pdf", false);
    EXPECT_EQ(text, textOf("once.pdf", false)) << "page " << page;
    const std::string drawn = textOf("joined.pdf", true);
    const int paper = (page + 1) / 2;
    const bool key = page % 2 == 0;
    EXPECT_EQ(text.find("参考答案") != std::string::npos, key) << page << text;
    // A key names its paper's file.
    EXPECT_EQ(drawn.find(std::to_string(paper) + ".txt · 共") != std::string::npos, key)
        << page << drawn;
    for (const int number : {1, 3 + paper}) {
      const std::string answer = " " + std::to_string(100 * paper + 2 * number);
      EXPECT_NE(drawn.find(shown(paper, number) + (key ? answer : "") + "\n"), std::string::npos)
          << page << drawn;
    }
  }
  if (!onPath("qpdf") || !onPath("python3")) {
    GTEST_SKIP() << "qpdf's check and the tags through qpdf: qpdf and python3 are not installed "
                    "(Debian packages qpdf, python3)";
  }
  const print_test::ProcessOutcome checked =
      print_test::run(dir, {"qpdf", "--check", "joined.pdf"});
  EXPECT_EQ(checked.status, 0) << checked.output << checked.errors;
  EXPECT_NE(checked.output.find("No syntax or stream encoding errors found"), std::string::npos)
      << checked.output;
  // Chromium marks each question on its page: the tags of every page still lead to it.
  const print_test::ProcessOutcome tags =
      print_test::run(dir, {READ_PDF_TAGS_SCRIPT, "joined.pdf"});
  EXPECT_EQ(tags.status, 0) << tags.output << tags.errors;
  EXPECT_EQ(tags.output.rfind("pages 14, keys 14, elements ", 0), 0U) << tags.output;
}

TEST(PdfBrowserTest, PublishesNothingOfWhatChromiumCutShortInAFullTemporaryFolder) {
  if (!onPath("chromium")) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  }
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  }
  const print_test::ScratchTree dir = print_test::scratch();
  std::vector<std::string> questions;
  for (int n = 1; n <= 30; ++n) {
    questions.push_back(std::to_string(n) + " * √(16 + " + std::to_string(n) + ") - 5 / (3 + " +
                        std::to_string(n) + ") = ?");
  }
  // 400 papers with their keys make a PDF of about 15 MB, printed in two parts: the first, of 500
  // pages, does not fit beside its page in a folder of 8 MB, where one of 12 MB lets it through
  // and stops only the join.
  for (int paper = 1; paper <= 400; ++paper) {
    print_test::writeFile(dir / ("papers/" + std::to_string(paper) + ".txt"),
                          test_support::paperFileText(questions));
  }
  if (print_test::runEach(
          dir, {{"mkdir", "small"}, {"mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", "small"}})
          .status != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  print_test::ProcessRequest request;
  request.command = {
      MATHPAPER_PRINT_EXECUTABLE, "--answers", "--format", "pdf", "-o", "out.pdf", "papers"};
  request.directory = dir.root();
  request.environment = {"TMPDIR=" + (dir / "small").string()};
  request.timeoutSeconds = 300;
  const print_test::ProcessOutcome outcome = test_support::runProcess(request);
  const std::set<std::string> left = test_support::entryNames(dir / "small");
  print_test::run(dir, {"umount", "small"});
  EXPECT_EQ(outcome.status, 1) << outcome.errors;
  for (const char* said : {"PDF 没有生成完整（文件末尾没有 %%EOF，没有写完）", "可能装不下它"}) {
    EXPECT_NE(outcome.errors.find(said), std::string::npos) << outcome.errors;
  }
  EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  EXPECT_EQ(left, std::set<std::string>());
}

}  // namespace
