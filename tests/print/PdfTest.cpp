// mathpaper-print --format pdf with a stand-in browser first on the PATH: what it is asked to do,
// what is published, and every way it can fail. The real browser prints in RenderTest.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OutputFile.h"
#include "PaperFormat.h"
#include "PdfPrint.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;
using print::fileUrl;
using print::PdfError;
using print::PdfPrint;
using print::sheets::ByteSink;
using print_test::ProcessOutcome;
using print_test::readFile;
using print_test::ScratchTree;
using print_test::writeFile;
using test_support::paperFileText;

// The lines of `text`.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find('\n', at);
    out.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

// The argument of `arguments` that starts with `option`, without it; empty when there is none.
std::string valueOf(const std::vector<std::string>& arguments, const std::string& option) {
  const auto found = std::find_if(
      arguments.begin(), arguments.end(),
      [&option](const std::string& argument) { return argument.rfind(option, 0) == 0; });
  return found == arguments.end() ? std::string() : found->substr(option.size());
}

// Sets the environment variable `name` to `value` until the object goes, then puts back what it
// was, so that the tests after it in the same process see the environment they started with.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::string& value) : name_(std::move(name)) {
    const char* previous = std::getenv(name_.c_str());
    if (previous != nullptr) {
      previous_ = previous;
    }
    setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (previous_) {
      setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const std::string name_;
  std::optional<std::string> previous_;
};

class PdfTest : public ::testing::Test {
 protected:
  PdfTest() {
    fs::create_directories(dir_ / "bin");
    fs::copy_file(STAND_IN_PROGRAM, dir_ / "bin/chromium");
    writeFile(dir_ / "a.txt", paperFileText({"37 + 4 = ?", "5 / (3 - 3) = ?", "√(16 + 9) = ?"}));
  }

  // mathpaper-print with `arguments`, the stand-in as the only browser on the PATH unless
  // `path` says otherwise, its way of working set by `standIn`.
  ProcessOutcome print(const std::vector<std::string>& arguments, const std::string& standIn = "",
                       const std::string& path = "") const {
    print_test::ProcessRequest request;
    request.command = {MATHPAPER_PRINT_EXECUTABLE};
    request.command.insert(request.command.end(), arguments.begin(), arguments.end());
    request.directory = dir_.root();
    request.environment = {"PATH=" + (path.empty() ? (dir_ / "bin").string() : path),
                           "MATHPAPER_STAND_IN=" + standIn};
    request.timeoutSeconds = 120;
    return test_support::runProcess(request);
  }

  std::vector<std::string> browserArguments() const {
    return fs::exists(dir_ / "stand-in-arguments.txt")
               ? lines(readFile(dir_ / "stand-in-arguments.txt"))
               : std::vector<std::string>();
  }

  std::set<std::string> entries() const { return test_support::entryNames(dir_.root()); }

  const ScratchTree dir_ = print_test::scratch();
};

TEST_F(PdfTest, PublishesWhatTheBrowserPrintedOfTheHtmlPageHeadlessAndWithoutHeaderOrFooter) {
  const ProcessOutcome outcome = print({"--answers", "--format", "pdf", "a.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, "a.pdf\n");
  EXPECT_EQ(readFile(dir_ / "a.pdf").rfind("%PDF-1.4\n", 0), 0U);
  const std::vector<std::string> arguments = browserArguments();
  for (const char* option : {"--headless", "--no-pdf-header-footer", "--no-first-run"}) {
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), option), arguments.end()) << option;
  }
  // The page, the profile and the PDF in one folder of the system's temporary folder, gone
  // after the run; the page is the HTML page of the same papers, byte for byte.
  const fs::path pdf = valueOf(arguments, "--print-to-pdf=");
  ASSERT_EQ(pdf.filename(), "page.pdf");
  const fs::path folder = pdf.parent_path();
  EXPECT_EQ(folder.parent_path(), fs::temp_directory_path());
  EXPECT_EQ(valueOf(arguments, "--user-data-dir="), (folder / "profile").string());
  EXPECT_EQ(arguments.back(), "file://" + (folder / "page.html").string());
  EXPECT_FALSE(fs::exists(folder));
  ASSERT_EQ(print({"--answers", "a.txt"}).status, 0);
  EXPECT_EQ(readFile(dir_ / "stand-in-page.html"), readFile(dir_ / "a.html"));
}

TEST_F(PdfTest, NamesTheBrowsersItLookedForAndTheHtmlPageWhenThereIsNone) {
  const ProcessOutcome outcome =
      print({"--format", "pdf", "a.txt"}, "", (dir_ / "nowhere").string());
  EXPECT_EQ(outcome.status, 1);
  for (const char* said : {"chromium、google-chrome、microsoft-edge", "--format html"}) {
    EXPECT_NE(outcome.errors.find(said), std::string::npos) << outcome.errors;
  }
  EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "bin"}));
}

TEST_F(PdfTest, PublishesNothingWhenTheBrowserPrintsNothing) {
  const ProcessOutcome outcome = print({"--format", "pdf", "a.txt"}, "fail");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("没有印出 PDF（退出状态 3）"), std::string::npos) << outcome.errors;
  EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "bin", "stand-in-arguments.txt"}));
  EXPECT_FALSE(fs::exists(fs::path(valueOf(browserArguments(), "--print-to-pdf=")).parent_path()));
}

// The output's rules come before the browser's work: it is never asked to print a page that
// could not be published.
TEST_F(PdfTest, ChecksTheOutputBeforeTheBrowserPrints) {
  writeFile(dir_ / "old.pdf", "the teacher's own");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--format", "pdf", "-o", "old.pdf", "a.txt"},
        std::vector<std::string>{"--force", "--format", "pdf", "-o", "a.txt", "a.txt"}}) {
    EXPECT_EQ(print(arguments).status, 1);
    EXPECT_TRUE(browserArguments().empty());
  }
  EXPECT_EQ(readFile(dir_ / "old.pdf"), "the teacher's own");
  const ProcessOutcome replaced = print({"--force", "-o", "old.pdf", "a.txt"});
  ASSERT_EQ(replaced.status, 0) << replaced.errors;
  EXPECT_EQ(readFile(dir_ / "old.pdf").rfind("%PDF-", 0), 0U);
}

// -o -: the PDF that the browser printed, copied to the standard output, and no file left.
TEST_F(PdfTest, CopiesThePrintedPdfToStandardOutputForADashAsOutput) {
  ASSERT_EQ(print({"--format", "pdf", "-o", "b.pdf", "a.txt"}).status, 0);
  const ProcessOutcome outcome = print({"--format", "pdf", "-o", "-", "a.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, readFile(dir_ / "b.pdf"));
  EXPECT_EQ(outcome.output.rfind("%PDF-1.4\n", 0), 0U);
  EXPECT_FALSE(fs::exists(fs::path(valueOf(browserArguments(), "--print-to-pdf=")).parent_path()));
  EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "b.pdf", "bin", "stand-in-arguments.txt",
                                              "stand-in-page.html"}));
}

// A browser that hangs is ended at the deadline, here a short one, and the run fails with a
// message saying so.
TEST(PdfPrintTest, EndsABrowserThatPassesTheDeadline) {
  const ScratchTree dir = print_test::scratch();
  fs::create_directories(dir / "bin");
  fs::copy_file(STAND_IN_PROGRAM, dir / "bin/chromium");
  const ScopedVariable path("PATH", (dir / "bin").string());
  const ScopedVariable standIn("MATHPAPER_STAND_IN", "sleep");
  const test_support::ScopedWorkingDirectory here(dir.root());
  PdfPrint pdf(std::chrono::milliseconds(500));
  pdf.writePage([](ByteSink& sink) { sink.write("<!DOCTYPE html>\n"); });
  const auto start = std::chrono::steady_clock::now();
  try {
    pdf.print();
    ADD_FAILURE() << "printed";
  } catch (const PdfError& e) {
    EXPECT_NE(std::string(e.what()).find("0.5 秒内没有印完 PDF，已让它停下"), std::string::npos)
        << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(PdfPrintTest, GivesTheBrowserAFileUrlOfAnyName) {
  EXPECT_EQ(fileUrl("/tmp/a b/张#%.html"), "file:///tmp/a%20b/%E5%BC%A0%23%25.html");
}

}  // namespace
