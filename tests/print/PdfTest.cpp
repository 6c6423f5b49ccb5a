// mathpaper-print --format pdf with a stand-in browser first on the PATH: what it is asked to do,
// what is published, every way it can fail, and that it never outlives the program. The real
// browser prints in RenderTest, and is interrupted in a terminal in pdf_interrupted.sh.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "OutputFile.h"
#include "PaperFormat.h"
#include "PdfCheck.h"
#include "PdfPrint.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;
using print::fileUrl;
using print::mostPdfBytes;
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

// The process ids the stand-ins noted in `dir`, once `count` of them did; throws when they have
// not within a minute.
std::vector<int> standInProcesses(const fs::path& dir, std::size_t count) {
  for (int tries = 0; tries < 600; ++tries) {
    const std::vector<std::string> noted = lines(readFile(dir / "stand-in-pids.txt"));
    if (noted.size() >= count) {
      std::vector<int> pids;
      std::transform(noted.begin(), noted.end(), std::back_inserter(pids),
                     [](const std::string& pid) { return std::stoi(pid); });
      return pids;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  throw std::runtime_error("the stand-ins did not start");
}

// Whether the process `pid` still runs: a process that has ended but that nobody reaped (its
// parent gone, and no init here to reap it) is gone all the same.
bool running(int pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto name = stat.rfind(')');
  return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] != 'Z' &&
         stat[name + 2] != 'X';
}

// A page for the browser that the layout counted `pages` pages of, the document's only part.
PdfPrint::PartMaker pageOf(std::size_t pages) {
  return [pages](ByteSink& sink, std::size_t /*partPages*/) {
    sink.write("<!DOCTYPE html>\n");
    return PdfPrint::Part{pages, true};
  };
}

class PdfTest : public ::testing::Test {
 protected:
  PdfTest() {
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "tmp");
    fs::copy_file(STAND_IN_PROGRAM, dir_ / "bin/chromium");
    writeFile(dir_ / "a.txt", paperFileText({"37 + 4 = ?", "5 / (3 - 3) = ?", "√(16 + 9) = ?"}));
  }

  // What runs mathpaper-print with `arguments`, the stand-in as the only browser on the PATH
  // unless `path` says otherwise, its way of working set by `standIn`, and the system's
  // temporary folder the scratch tree's own.
  print_test::ProcessRequest request(const std::vector<std::string>& arguments,
                                     const std::string& standIn = "",
                                     const std::string& path = "") const {
    print_test::ProcessRequest request;
    request.command = {MATHPAPER_PRINT_EXECUTABLE};
    request.command.insert(request.command.end(), arguments.begin(), arguments.end());
    request.directory = dir_.root();
    request.environment = {"PATH=" + (path.empty() ? (dir_ / "bin").string() : path),
                           "MATHPAPER_STAND_IN=" + standIn, "TMPDIR=" + (dir_ / "tmp").string()};
    request.timeoutSeconds = 120;
    return request;
  }

  ProcessOutcome print(const std::vector<std::string>& arguments, const std::string& standIn = "",
                       const std::string& path = "") const {
    return test_support::runProcess(request(arguments, standIn, path));
  }

  // What the program left in the system's temporary folder.
  std::set<std::string> leftInTemporary() const { return test_support::entryNames(dir_ / "tmp"); }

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
  EXPECT_EQ(outcome.output, "a（含答案）.pdf\n");
  EXPECT_EQ(readFile(dir_ / "a（含答案）.pdf").rfind("%PDF-1.4\n", 0), 0U);
  const std::vector<std::string> arguments = browserArguments();
  for (const char* option : {"--headless", "--no-pdf-header-footer", "--no-first-run"}) {
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), option), arguments.end()) << option;
  }
  // The page, the profile and the PDF in one folder of the system's temporary folder, gone
  // after the run; the page is the HTML page of the same papers, byte for byte.
  const fs::path pdf = valueOf(arguments, "--print-to-pdf=");
  ASSERT_EQ(pdf.filename(), "page.pdf");
  const fs::path folder = pdf.parent_path();
  EXPECT_EQ(folder.parent_path(), dir_ / "tmp");
  EXPECT_EQ(valueOf(arguments, "--user-data-dir="), (folder / "profile").string());
  EXPECT_EQ(arguments.back(), "file://" + (folder / "page.html").string());
  EXPECT_EQ(leftInTemporary(), std::set<std::string>());
  ASSERT_EQ(print({"--answers", "a.txt"}).status, 0);
  EXPECT_EQ(readFile(dir_ / "stand-in-page.html"), readFile(dir_ / "a（含答案）.html"));
}

TEST_F(PdfTest, NamesTheBrowsersItLookedForAndTheHtmlPageWhenThereIsNone) {
  const ProcessOutcome outcome =
      print({"--format", "pdf", "a.txt"}, "", (dir_ / "nowhere").string());
  EXPECT_EQ(outcome.status, 1);
  for (const char* said : {"chromium、google-chrome、microsoft-edge", "--format html"}) {
    EXPECT_NE(outcome.errors.find(said), std::string::npos) << outcome.errors;
  }
  EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "bin", "tmp"}));
}

TEST_F(PdfTest, PublishesNothingWhenTheBrowserPrintsNothing) {
  const ProcessOutcome outcome = print({"--format", "pdf", "a.txt"}, "fail");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("没有印出 PDF（退出状态 3）"), std::string::npos) << outcome.errors;
  EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "bin", "stand-in-arguments.txt", "tmp"}));
  EXPECT_EQ(leftInTemporary(), std::set<std::string>());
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
  EXPECT_EQ(leftInTemporary(), std::set<std::string>());
  EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "b.pdf", "bin", "stand-in-arguments.txt",
                                              "stand-in-page.html", "tmp"}));
}

// A print that a reader would find broken, or that is no file to read, is never published, to
// a file or to the standard output, and nothing of it is left.
struct BrokenPrint {
  std::string standIn;
  // cppcheck-suppress unusedStructMember ; read through GetParam()
  std::string reason;  // a part of the message
};

std::ostream& operator<<(std::ostream& out, const BrokenPrint& print) {
  return out << "MATHPAPER_STAND_IN=" << print.standIn;
}

class PdfRefusalTest : public PdfTest, public ::testing::WithParamInterface<BrokenPrint> {};

TEST_P(PdfRefusalTest, PublishesNothingOfAPrintThatIsNoWholePdfOfThePages) {
  for (const std::string output : {"out.pdf", "-"}) {
    const ProcessOutcome outcome =
        print({"--answers", "--format", "pdf", "-o", output, "a.txt"}, GetParam().standIn);
    EXPECT_EQ(outcome.status, 1) << GetParam() << " -o " << output;
    for (const std::string& said : {std::string("PDF 没有生成完整（"), GetParam().reason}) {
      EXPECT_NE(outcome.errors.find(said), std::string::npos)
          << GetParam() << ": " << outcome.errors;
    }
    EXPECT_EQ(outcome.output, "") << GetParam();
    EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "bin", "stand-in-arguments.txt",
                                                "stand-in-page.html", "tmp"}))
        << GetParam();
    EXPECT_EQ(leftInTemporary(), std::set<std::string>()) << GetParam();
  }
}

INSTANTIATE_TEST_SUITE_P(BrokenPrints, PdfRefusalTest,
                         ::testing::Values(BrokenPrint{"short", "文件末尾没有 %%EOF"},
                                           BrokenPrint{"header", "文件末尾没有 %%EOF"},
                                           BrokenPrint{"extra-page", "PDF 里的页比应有的 2 页多"},
                                           BrokenPrint{"fifo", "page.pdf 是管道（FIFO），没有读它"},
                                           BrokenPrint{"zero", "page.pdf 是设备，没有读它"},
                                           // One byte more than two pages may take.
                                           BrokenPrint{"pad:" + std::to_string(mostPdfBytes(2)),
                                                       "2 页的 PDF 至多"}),
                         [](const ::testing::TestParamInfo<BrokenPrint>& info) {
                           return info.param.standIn.substr(0,
                                                            info.param.standIn.find_first_of(":-"));
                         });

// Ctrl-C, kill and a closed terminal end the browser's whole tree (here one that ignores a
// request to end) and remove its folder before the program ends by the signal itself.
class PdfInterruptTest : public PdfTest, public ::testing::WithParamInterface<int> {};

TEST_P(PdfInterruptTest, EndsTheBrowsersTreeAndRemovesItsFolderBeforeEndingBySignal) {
  const int signal = GetParam();
  test_support::ChildProcess child(request({"--answers", "--format", "pdf", "a.txt"}, "stubborn"));
  const std::vector<int> browsers = standInProcesses(dir_.root(), 2);
  ASSERT_EQ(kill(child.pid(), signal), 0);
  const auto sent = std::chrono::steady_clock::now();
  const ProcessOutcome outcome = child.wait();
  EXPECT_EQ(outcome.signal, signal) << outcome.ending << outcome.errors;
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(30));
  for (const int browser : browsers) {
    EXPECT_FALSE(running(browser)) << browser;
  }
  EXPECT_EQ(leftInTemporary(), std::set<std::string>());
  EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "bin", "stand-in-arguments.txt",
                                              "stand-in-pids.txt", "tmp"}));
}

// Interrupted while it writes the page for the browser, before the browser starts: the folder
// goes all the same.
TEST_F(PdfTest, LeavesNothingWhenInterruptedWhileItWritesThePage) {
  const std::string paper = paperFileText(std::vector<std::string>(30, "(37 + 4) * √(16 + 9) = ?"));
  for (int n = 1; n <= 5000; ++n) {
    writeFile(dir_ / ("papers/" + std::to_string(n) + ".txt"), paper);
  }
  test_support::ChildProcess child(request({"--answers", "--format", "pdf", "papers"}));
  bool made = false;
  for (int tries = 0; tries < 60000 && !made; ++tries) {
    made = !leftInTemporary().empty();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(made);
  ASSERT_EQ(kill(child.pid(), SIGINT), 0);
  const ProcessOutcome outcome = child.wait();
  EXPECT_EQ(outcome.signal, SIGINT) << outcome.ending << outcome.errors;
  EXPECT_EQ(leftInTemporary(), std::set<std::string>());
  EXPECT_TRUE(browserArguments().empty());  // the browser never started
  EXPECT_EQ(entries(), (std::set<std::string>{"a.txt", "bin", "papers", "tmp"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, PdfInterruptTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(strsignal(info.param));
                         });

// A document of more pages than a part takes: one paper more than a part holds, each with its
// key, which the browser prints as two parts, the part's papers and then the last one.
class PdfPartsTest : public PdfTest {
 protected:
  static constexpr std::size_t kPapers = PdfPrint::kPartPages / 2 + 1;

  PdfPartsTest() {
    for (std::size_t n = 1; n <= kPapers; ++n) {
      writeFile(dir_ / ("papers/" + std::to_string(n) + ".txt"), paperFileText({"1 + 1 = ?"}));
    }
  }

  // How many times the browser was run.
  std::size_t runs() const {
    const std::vector<std::string> arguments = browserArguments();
    return static_cast<std::size_t>(std::count_if(
        arguments.begin(), arguments.end(),
        [](const std::string& argument) { return argument.rfind("--print-to-pdf=", 0) == 0; }));
  }
};

TEST_F(PdfPartsTest, PrintsADocumentOfMorePagesThanAPartInPartsAndPublishesThemJoined) {
  const ProcessOutcome outcome = print({"--answers", "--format", "pdf", "-o", "out.pdf", "papers"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(runs(), 2U);
  // The last part's page holds the last paper alone, as a document of its own.
  const std::string lastPage = readFile(dir_ / "stand-in-page.html");
  EXPECT_NE(lastPage.find(std::to_string(kPapers) + ".txt"), std::string::npos);
  EXPECT_EQ(lastPage.find(std::to_string(kPapers - 1) + ".txt"), std::string::npos);
  EXPECT_EQ(lastPage.rfind("<!DOCTYPE html>", 0), 0U);
  EXPECT_EQ(leftInTemporary(), std::set<std::string>());
  // -o - copies the same joined PDF to the standard output.
  const ProcessOutcome piped = print({"--answers", "--format", "pdf", "-o", "-", "papers"});
  ASSERT_EQ(piped.status, 0) << piped.errors;
  EXPECT_EQ(piped.output, readFile(dir_ / "out.pdf"));
  EXPECT_EQ(leftInTemporary(), std::set<std::string>());
  if (test_support::findOnPath("pdfinfo").empty()) {
    GTEST_SKIP() << "pdfinfo is not installed (Debian package poppler-utils)";
  }
  const ProcessOutcome info = print_test::run(dir_, {"pdfinfo", "out.pdf"});
  EXPECT_EQ(info.status, 0) << info.errors;
  EXPECT_NE(info.output.find("Pages:           " + std::to_string(2 * kPapers) + "\n"),
            std::string::npos)
      << info.output;
}

// On a terminal (script(1) gives the program a pseudo-terminal) the progress line says which part
// the browser prints, and of which papers.
TEST_F(PdfPartsTest, ShowsWhichPartTheBrowserPrintsOnATerminal) {
  if (test_support::findOnPath("script").empty()) {
    GTEST_SKIP() << "script is not installed (Debian package bsdutils)";
  }
  print_test::ProcessRequest terminal =
      request({"--answers", "--format", "pdf", "-o", "out.pdf", "papers"});
  std::string line;
  for (const std::string& word : terminal.command) {
    line += (line.empty() ? "" : " ") + word;
  }
  terminal.command = {test_support::findOnPath("script").string(), "-qec", line, "/dev/null"};
  const ProcessOutcome outcome = test_support::runProcess(terminal);
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  const std::string papers = std::to_string(kPapers);
  const std::string first = "正在用浏览器印 PDF 的第 1 部分（第 1–" + std::to_string(kPapers - 1) +
                            " 份试卷，共 " + papers + " 份）";
  const std::string second = "正在用浏览器印 PDF 的第 2 部分（第 " + papers + "–" + papers +
                             " 份试卷，共 " + papers + " 份）";
  EXPECT_NE(outcome.output.find(first), std::string::npos) << outcome.output;
  EXPECT_NE(outcome.output.find(second), std::string::npos) << outcome.output;
}

class PdfPartFailureTest : public PdfPartsTest,
                           public ::testing::WithParamInterface<BrokenPrint> {};

TEST_P(PdfPartFailureTest, PublishesNothingWhereAPartIsNotPrintedWhole) {
  const ProcessOutcome outcome =
      print({"--answers", "--format", "pdf", "-o", "out.pdf", "papers"}, GetParam().standIn);
  EXPECT_EQ(outcome.status, 1) << GetParam();
  EXPECT_NE(outcome.errors.find(GetParam().reason), std::string::npos)
      << GetParam() << ": " << outcome.errors;
  EXPECT_EQ(runs(), GetParam().standIn.back() == '1' ? 1U : 2U) << GetParam();
  EXPECT_FALSE(fs::exists(dir_ / "out.pdf")) << GetParam();
  EXPECT_EQ(leftInTemporary(), std::set<std::string>()) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    BrokenParts, PdfPartFailureTest,
    ::testing::Values(
        BrokenPrint{"short@1", "印出的第 1 部分 PDF 没有生成完整（文件末尾没有 %%EOF"},
        BrokenPrint{"short@2", "印出的第 2 部分 PDF 没有生成完整（文件末尾没有 %%EOF"},
        BrokenPrint{"extra-page@2", "第 2 部分 PDF 没有生成完整（PDF 里的页比应有的 2 页多"},
        BrokenPrint{"fail@2", "没有印出第 2 部分 PDF（退出状态 3）"},
        BrokenPrint{"fifo@2", "第 2 部分 PDF 没有生成完整（page-2.pdf 是管道（FIFO），没有读它"}),
    [](const ::testing::TestParamInfo<BrokenPrint>& info) {
      std::string name = info.param.standIn;
      std::replace(name.begin(), name.end(), '-', '_');
      std::replace(name.begin(), name.end(), '@', '_');
      return name;
    });

// Interrupted while the browser prints the second part: the browser's tree goes, and with the
// folder the first part and what was joined of it.
TEST_F(PdfPartsTest, EndsTheBrowsersTreeAndRemovesThePartsWhenInterruptedDuringALaterPart) {
  test_support::ChildProcess child(
      request({"--answers", "--format", "pdf", "-o", "out.pdf", "papers"}, "stubborn@2"));
  const std::vector<int> browsers = standInProcesses(dir_.root(), 2);
  EXPECT_EQ(runs(), 2U);
  ASSERT_EQ(kill(child.pid(), SIGTERM), 0);
  const ProcessOutcome outcome = child.wait();
  EXPECT_EQ(outcome.signal, SIGTERM) << outcome.ending << outcome.errors;
  for (const int browser : browsers) {
    EXPECT_FALSE(running(browser)) << browser;
  }
  EXPECT_EQ(leftInTemporary(), std::set<std::string>());
  EXPECT_FALSE(fs::exists(dir_ / "out.pdf"));
}

// A browser that hangs, and ignores the request to end, is ended at the deadline, here a short
// one, with every process it started, and the message says how many pages were asked and what
// to do.
TEST(PdfPrintTest, EndsABrowsersTreeThatPassesTheDeadline) {
  const ScratchTree dir = print_test::scratch();
  fs::create_directories(dir / "bin");
  fs::copy_file(STAND_IN_PROGRAM, dir / "bin/chromium");
  const ScopedVariable path("PATH", (dir / "bin").string());
  const ScopedVariable standIn("MATHPAPER_STAND_IN", "stubborn");
  const test_support::ScopedWorkingDirectory here(dir.root());
  PdfPrint pdf({std::chrono::milliseconds(1500), std::chrono::milliseconds(250), {}});
  const auto start = std::chrono::steady_clock::now();
  try {
    pdf.print(pageOf(2));
    ADD_FAILURE() << "printed";
  } catch (const PdfError& e) {
    for (const char* said : {"2 秒内没有印完 2 页的 PDF，已让它停下", "每次少印一些"}) {
      EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  for (const int browser : standInProcesses(dir.root(), 2)) {
    EXPECT_FALSE(running(browser)) << browser;
  }
}

// Each part has a deadline of its own, for its own pages: a browser late with the second part
// is ended at that part's deadline, and the message names the part.
TEST(PdfPrintTest, EndsABrowserLateWithALaterPartAtThatPartsDeadline) {
  const ScratchTree dir = print_test::scratch();
  fs::create_directories(dir / "bin");
  fs::copy_file(STAND_IN_PROGRAM, dir / "bin/chromium");
  const ScopedVariable path("PATH", (dir / "bin").string());
  const ScopedVariable standIn("MATHPAPER_STAND_IN", "sleep@2");
  const test_support::ScopedWorkingDirectory here(dir.root());
  PdfPrint pdf({std::chrono::milliseconds(1500), std::chrono::milliseconds(250), {}}, 2);
  // Three parts of two pages each, as the stand-in counts a page's pages.
  std::size_t parts = 0;
  const PdfPrint::PartMaker make = [&parts](ByteSink& sink, std::size_t pages) {
    sink.write("<!DOCTYPE html>\n");
    for (std::size_t page = 0; page < pages; ++page) {
      sink.write("<section class=\"page\"></section>\n");
    }
    return PdfPrint::Part{pages, ++parts == 3};
  };
  const auto start = std::chrono::steady_clock::now();
  try {
    pdf.print(make);
    ADD_FAILURE() << "printed";
  } catch (const PdfError& e) {
    EXPECT_NE(std::string(e.what()).find("2 秒内没有印完 2 页的第 2 部分 PDF，已让它停下"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(parts, 2U);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// The deadline grows with the pages as Chromium's time does, faster than the pages: four times
// what it took here, on the 15-core build machine, for 3, 250 (a part), 500, 1,000, 2,000 and
// 5,000 papers with their keys at once (bench/pdf-pace.sh), so that a school PC of a quarter of
// its speed prints as many.
TEST(PdfPrintTest, GivesTheBrowserTimeForThePagesItPrints) {
  struct Row {
    std::size_t pages;
    double seconds;  // taken here
  };
  for (const Row& row : {Row{6, 0.9}, Row{500, 6.5}, Row{1000, 14.6}, Row{2000, 43}, Row{4000, 169},
                         Row{10000, 1026}}) {
    EXPECT_GE(PdfPrint::kPace.deadlineFor(row.pages),
              std::chrono::duration<double>(4 * row.seconds))
        << row.pages << " pages";
  }
}

TEST(PdfPrintTest, GivesTheBrowserAFileUrlOfAnyName) {
  EXPECT_EQ(fileUrl("/tmp/a b/张#%.html"), "file:///tmp/a%20b/%E5%BC%A0%23%25.html");
}

}  // namespace
