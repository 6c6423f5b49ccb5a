/*
 * Runs the launcher inside the test process and checks what a teacher would meet: the dialog, the
 * messages, the pages opened and the files left in the folder. Each test writes papers into a
 * scratch folder, calls runLauncher with the arguments, a start folder and a recording desktop,
 * then compares the returned status, the desktop's records and the folder's entries. The desktop
 * and the folder belong to the fixture, so each test starts with new ones, but within one test
 * they gather the results of every run. The parameterized suite at the end repeats one failing run
 * for different options and checks the wording of each.
 */
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "FileUtil.h"
#include "Launcher.h"
#include "PaperFormat.h"
#include "PrintTestSupport.h"
#include "ScratchTree.h"
#include "gtest/gtest.h"
#include "platform/Browser.h"
#include "platform/Desktop.h"
#include "sheets/Format.h"

namespace {

namespace fs = std::filesystem;
using print::launcherTitle;
using print::runLauncher;
using print::sheets::Format;
using test_support::entryNames;
using test_support::readFile;
using test_support::writeFile;

// Two questions that print without any message, for the tests in which the paper's content does
// not matter.
const std::vector<std::string> kPrimary = {"37 + 4 = ?", "12 * (7 + 30) = ?"};
const std::string kBadPaper = "1.37 + 4 = ?\n\n3.1 + 1 = ?\n\n";

// The desktop of a test: the dialog hands over what the test chose, and every question, message
// and page to open is kept for the test to read.
class RecordingDesktop : public platform::Desktop {
 public:
  // Returns `chosen` whatever the folder and title are. A test that leaves it empty plays a
  // cancelled dialog.
  std::vector<fs::path> choosePapers(const fs::path& folder, const std::string& title) override {
    askedIn.push_back(folder);
    dialogTitles.push_back(title);
    return chosen;
  }
  // Title and message are joined by "|", so that a test can check the title and the start of the
  // message with one prefix.
  void showError(const std::string& title, const std::string& message) override {
    errors.push_back(title + "|" + message);
  }
  void showNote(const std::string& title, const std::string& message) override {
    notes.push_back(title + "|" + message);
  }
  // The page is recorded before the answer is given, so `opened` counts attempts, a refused one
  // included.
  platform::Opening openPage(const fs::path& page) override {
    opened.push_back(page);
    return refusal;
  }

  std::vector<fs::path> chosen;
  // As constructed, it stands for a page that did open, and the runs return 0. A test that sets
  // its kind to a failure makes openPage report that failure.
  platform::Opening refusal;
  std::vector<fs::path> askedIn;
  std::vector<std::string> dialogTitles;
  std::vector<std::string> errors;
  std::vector<std::string> notes;
  std::vector<fs::path> opened;
};

// A folder with a Chinese name, as the teachers' own are, holding the papers of a test.
class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() : papers_(tree_.root() / fs::u8path("张三的试卷")) {
    fs::create_directory(papers_);
  }

  // Writes a paper and returns its full path. The name goes through u8path because the literals
  // are UTF-8, which a path built from a plain string need not assume on every platform.
  fs::path paper(const std::string& name, const std::string& text) const {
    fs::path path = papers_ / fs::u8path(name);
    writeFile(path, text);
    return path;
  }
  // Tests compare the whole set, so an unexpected extra file fails them as surely as a missing
  // one.
  std::set<std::string> names() const { return entryNames(papers_); }
  const fs::path& papers() const { return papers_; }

  RecordingDesktop desktop_;

 private:
  // Must stay declared before papers_: members are initialized in the order of declaration, and
  // papers_ is built from tree_.root().
  const test_support::ScratchTree tree_{test_support::ScratchTree::Layout::kWork,
                                        "mathpaper-launcher-"};
  const fs::path papers_;
};

// Nothing is printed yet when the document opens: the note says it is written, as what.
TEST_F(LauncherTest, ShowsAnAnswerThatCannotBeDecidedAsANoteAfterTheDocumentOpens) {
  const fs::path first = paper(
      "一.txt",
      test_support::paperFileText({"37 + 4 = ?", print_test::undecidableQuestion() + " = ?"}));
  struct Entry {
    Format format;
    const char* name;
    const char* said;
  };
  const std::vector<Entry> entries = {{Format::kHtml, "html", "网页已写好并打开。请留意：\n"},
                                      {Format::kDocx, "docx", "Word 文档已写好并打开。请留意：\n"}};
  for (const Entry& entry : entries) {
    // The desktop is the same in both rounds, so the notes of the first must go before the second
    // is counted. `opened` is left to grow, which gives the 2 checked after the loop.
    desktop_.notes.clear();
    ASSERT_EQ(runLauncher({"--answers", "--format", entry.name, "--", first.u8string()}, "unused",
                          desktop_),
              0)
        << entry.name;
    // The streamed front() is evaluated only when the expectation fails, that is, when there is an
    // error to show; on an empty list it would be undefined.
    EXPECT_TRUE(desktop_.errors.empty()) << desktop_.errors.front();
    ASSERT_EQ(desktop_.notes.size(), 1U) << entry.name;
    const std::string& note = desktop_.notes.front();
    // rfind with position 0 can match only at the start, so this is a prefix test: the title, the
    // bar, then the sentence for this format.
    EXPECT_EQ(note.rfind(launcherTitle(entry.format) + "|" + entry.said, 0), 0U) << note;
    EXPECT_NE(note.find("一.txt:3: 第 2 题的答案：无法确定（"), std::string::npos) << note;
    EXPECT_EQ(note.find("mathpaper-print"), std::string::npos) << note;
    // The search starts after the title, because the title of the HTML entry itself contains 打印;
    // only the message has to be without it.
    EXPECT_EQ(note.find("打印", launcherTitle(entry.format).size()), std::string::npos) << note;
  }
  EXPECT_EQ(desktop_.opened.size(), 2U);
}

TEST_F(LauncherTest, PrintsDroppedPapersBesideTheFirstAndOpensThePage) {
  const fs::path first = paper("一.txt", test_support::paperFileText(kPrimary));
  const fs::path second = paper("二.txt", test_support::paperFileText(kPrimary));
  // Papers are given, so the dialog must not open and the start folder has no part in the run;
  // hence "unused".
  ASSERT_EQ(runLauncher({first.u8string(), second.u8string()}, "unused", desktop_), 0);
  EXPECT_TRUE(desktop_.askedIn.empty());
  EXPECT_TRUE(desktop_.errors.empty()) << desktop_.errors.front();
  EXPECT_TRUE(desktop_.notes.empty()) << desktop_.notes.front();
  ASSERT_EQ(desktop_.opened.size(), 1U);
  EXPECT_EQ(desktop_.opened.front(), papers() / fs::u8path("一.html"));
  const std::string page = readFile(papers() / fs::u8path("一.html"));
  EXPECT_NE(page.find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_EQ(page.find("参考答案"), std::string::npos);
}

// 打印试卷, then 打印试卷和答案 on the same paper: each has a name of its own; a page that is
// there already is kept, and the next free name taken.
TEST_F(LauncherTest, TakesTheNextFreeNameAndKeepsEveryEarlierPage) {
  const fs::path dropped = paper("一.txt", test_support::paperFileText(kPrimary));
  ASSERT_EQ(runLauncher({"--", dropped.u8string()}, "unused", desktop_), 0);
  EXPECT_EQ(desktop_.opened.back(), papers() / fs::u8path("一.html"));
  // Takes the name the first run with answers would use. That run must then go to _2, and the
  // following one, finding _2 there as well, to _3.
  writeFile(papers() / fs::u8path("一（含答案）.html"), "the teacher's own page");
  for (const char* expected : {"一（含答案）_2.html", "一（含答案）_3.html"}) {
    ASSERT_EQ(runLauncher({"--answers", "--", dropped.u8string()}, "unused", desktop_), 0)
        << expected;
    EXPECT_EQ(desktop_.opened.back(), papers() / fs::u8path(expected));
    EXPECT_NE(readFile(desktop_.opened.back()).find("参考答案"), std::string::npos) << expected;
  }
  EXPECT_EQ(readFile(papers() / fs::u8path("一（含答案）.html")), "the teacher's own page");
  // The page without answers was made first and has a different name, so the later runs with
  // answers must leave its content as it was.
  EXPECT_EQ(readFile(papers() / fs::u8path("一.html")).find("参考答案"), std::string::npos);
  EXPECT_EQ(names(), (std::set<std::string>{"一.txt", "一.html", "一（含答案）.html",
                                            "一（含答案）_2.html", "一（含答案）_3.html"}));
}

// The entry 试卷和答案存为 Word 文档: the document under the next free name, opened.
TEST_F(LauncherTest, WritesTheWordDocumentOfItsEntryAndOpensIt) {
  const fs::path dropped = paper("一.txt", test_support::paperFileText(kPrimary));
  for (const char* expected : {"一（含答案）.docx", "一（含答案）_2.docx"}) {
    ASSERT_EQ(runLauncher({"--answers", "--format", "docx", "--", dropped.u8string()}, "unused",
                          desktop_),
              0)
        << expected;
    EXPECT_TRUE(desktop_.errors.empty()) << desktop_.errors.front();
    EXPECT_EQ(desktop_.opened.back(), papers() / fs::u8path(expected));
    // A .docx is a ZIP archive, and these four bytes open its first entry. The check tells a real
    // document from a page merely saved under that name.
    EXPECT_EQ(readFile(desktop_.opened.back()).rfind("PK\x03\x04", 0), 0U) << expected;
  }
  EXPECT_EQ(names(), (std::set<std::string>{"一.txt", "一（含答案）.docx", "一（含答案）_2.docx"}));
}

TEST_F(LauncherTest, AsksForThePapersInTheStartFolderWhenNoneIsGiven) {
  desktop_.chosen = {paper("一.txt", test_support::paperFileText(kPrimary)),
                     paper("二.txt", test_support::paperFileText(kPrimary))};
  // With options but no paper, the start folder matters: it must be handed to the dialog as the
  // folder to open in.
  ASSERT_EQ(runLauncher({"--answers"}, papers(), desktop_), 0);
  EXPECT_EQ(desktop_.askedIn, std::vector<fs::path>{papers()});
  ASSERT_EQ(desktop_.opened.size(), 1U);
  const std::string page = readFile(desktop_.opened.front());
  EXPECT_NE(page.find("参考答案"), std::string::npos);
  // One page was opened for two papers, so the second paper's name has to appear in it too.
  EXPECT_NE(page.find("二.txt"), std::string::npos);
}

TEST_F(LauncherTest, PrintsNothingAndSaysNothingWhenTheDialogIsCancelled) {
  paper("一.txt", test_support::paperFileText(kPrimary));
  // A "--" with nothing after it counts as no paper given, so the dialog is still shown.
  // Cancelling it is no failure: the status is 0.
  EXPECT_EQ(runLauncher({"--answers", "--"}, papers(), desktop_), 0);
  EXPECT_EQ(desktop_.askedIn.size(), 1U);
  EXPECT_TRUE(desktop_.errors.empty());
  EXPECT_TRUE(desktop_.opened.empty());
  EXPECT_EQ(names(), std::set<std::string>{"一.txt"});
}

TEST_F(LauncherTest, PrintsADroppedFolderBesideItsFirstPaper) {
  // The paper that sorts second is written first, so that the expected page name, taken from the
  // one ending in -0-0, cannot come from the order of creation.
  paper("2026-1-5-8-0-1.txt", test_support::paperFileText(kPrimary));
  paper("2026-1-5-8-0-0.txt", test_support::paperFileText(kPrimary));
  ASSERT_EQ(runLauncher({papers().u8string()}, "unused", desktop_), 0);
  ASSERT_EQ(desktop_.opened.size(), 1U);
  EXPECT_EQ(desktop_.opened.front(), papers() / "2026-1-5-8-0-0.html");
}

TEST_F(LauncherTest, ShowsABadPaperWithItsFileAndLineAndWritesNothing) {
  const fs::path good = paper("一.txt", test_support::paperFileText(kPrimary));
  const fs::path bad = paper("错的.txt", kBadPaper);
  // The good paper comes first, yet one bad paper stops the whole run: the folder must hold no
  // page for either.
  EXPECT_EQ(runLauncher({good.u8string(), bad.u8string()}, "unused", desktop_), 1);
  ASSERT_EQ(desktop_.errors.size(), 1U);
  const std::string& shown = desktop_.errors.front();
  EXPECT_EQ(shown.rfind(launcherTitle(Format::kHtml) + "|没有打印：\n", 0), 0U) << shown;
  EXPECT_NE(shown.find(bad.u8string() + ":3: "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("mathpaper-print"), std::string::npos) << shown;
  EXPECT_TRUE(desktop_.opened.empty());
  EXPECT_EQ(names(), (std::set<std::string>{"一.txt", "错的.txt"}));
}

// A page written but not opened is told once: written, why it did not open in the system's
// terms put in words, and how to open it, with its full path; never "没有打印".
TEST_F(LauncherTest, ShowsOnceThatThePageIsWrittenWhyItDidNotOpenAndHowToOpenIt) {
  const fs::path dropped = paper("一.txt", test_support::paperFileText(kPrimary));
  // Only the opening fails here. The page stays on disk, but the status is 1 and the text goes to
  // showError, not showNote; the code 31 set below must come back in the message.
  desktop_.refusal.kind = platform::Opening::Kind::kNoProgram;
  desktop_.refusal.code = 31;
  EXPECT_EQ(runLauncher({dropped.u8string()}, "unused", desktop_), 1);
  ASSERT_EQ(desktop_.errors.size(), 1U);
  const fs::path page = papers() / fs::u8path("一.html");
  EXPECT_EQ(desktop_.errors.front(),
            launcherTitle(Format::kHtml) +
                "|网页已写好，但没能在浏览器中打开它：系统里没有设定打开这类文件的程序（错误 "
                "31）。\n请在文件夹里双击这个文件打开它：" +
                page.u8string() + "\n");
  EXPECT_TRUE(desktop_.notes.empty());
  EXPECT_NE(readFile(page).find("<!DOCTYPE html>"), std::string::npos);
}

// What each entry's windows say: the print entries speak of printing, the Word and PDF entries,
// which print nothing, of the document they make.
struct EntryWords {
  std::vector<std::string> options;
  Format format;
  std::string dialogTitle;
  std::string windowTitle;
  std::string failure;
};

// GoogleTest prints a parameter through this operator, so a failing row is named by its window
// title instead of a dump of bytes.
std::ostream& operator<<(std::ostream& out, const EntryWords& words) {
  return out << words.windowTitle;
}

class LauncherEntryTest : public LauncherTest, public ::testing::WithParamInterface<EntryWords> {};

TEST_P(LauncherEntryTest, NamesWhatTheEntryMakesInTheDialogAndTheMessages) {
  const EntryWords& words = GetParam();
  // A bad paper brings up both windows in one run: the dialog that chooses it, then the error that
  // refuses it.
  desktop_.chosen = {paper("错的.txt", kBadPaper)};
  std::vector<std::string> options = words.options;
  options.emplace_back("--");
  EXPECT_EQ(runLauncher(options, papers(), desktop_), 1);
  // Compares the title with literal text. Other tests use launcherTitle itself as the expected
  // value and would not notice a change in its wording.
  EXPECT_EQ(launcherTitle(words.format), words.windowTitle);
  EXPECT_EQ(desktop_.dialogTitles, std::vector<std::string>{words.dialogTitle});
  ASSERT_EQ(desktop_.errors.size(), 1U);
  const std::string& shown = desktop_.errors.front();
  EXPECT_EQ(shown.rfind(words.windowTitle + "|" + words.failure + "\n", 0), 0U) << shown;
  EXPECT_NE(shown.find("错的.txt:3: "), std::string::npos) << shown;
}

// The last two rows reach their format by other spellings: --format=pdf in one argument, and -o
// with a name ending in .docx and no --format. The PDF row expects the paper's own error on any
// machine, so a bad paper must be reported ahead of a missing browser.
INSTANTIATE_TEST_SUITE_P(
    Entries, LauncherEntryTest,
    ::testing::Values(
        EntryWords{{}, Format::kHtml, "选择要打印的试卷（可选多份）", "数学试卷打印", "没有打印："},
        EntryWords{{"--answers"},
                   Format::kHtml,
                   "选择要打印的试卷（可选多份）",
                   "数学试卷打印",
                   "没有打印："},
        EntryWords{{"--answers", "--format", "docx"},
                   Format::kDocx,
                   "选择要生成 Word 文档的试卷（可选多份）",
                   "数学试卷生成 Word 文档",
                   "没有生成 Word 文档："},
        EntryWords{{"--answers", "--format=pdf"},
                   Format::kPdf,
                   "选择要生成 PDF 的试卷（可选多份）",
                   "数学试卷生成 PDF",
                   "没有生成 PDF："},
        EntryWords{{"-o", "期中.docx"},
                   Format::kDocx,
                   "选择要生成 Word 文档的试卷（可选多份）",
                   "数学试卷生成 Word 文档",
                   "没有生成 Word 文档："}));

// The PDF entry where no browser can make a PDF: what to do from the Start menu, not an option
// of the command line the teacher never sees.
TEST_F(LauncherTest, TellsTheStartMenuWayToAPdfWhereNoBrowserMakesOne) {
  // An empty path means that no suitable browser was found. Where there is one, the message under
  // test cannot arise, so the test is skipped, not passed.
  if (!platform::findPdfBrowser().empty()) {
    GTEST_SKIP() << "a browser that makes PDFs is installed here: "
                 << platform::findPdfBrowser().u8string();
  }
  const fs::path dropped = paper("一.txt", test_support::paperFileText(kPrimary));
  // The paper is good, so the missing browser is the only reason left for status 1.
  EXPECT_EQ(
      runLauncher({"--answers", "--format", "pdf", "--", dropped.u8string()}, "unused", desktop_),
      1);
  ASSERT_EQ(desktop_.errors.size(), 1U);
  const std::string& shown = desktop_.errors.front();
  EXPECT_EQ(
      shown.rfind(launcherTitle(Format::kPdf) + "|没有生成 PDF：\n找不到能生成 PDF 的浏览器", 0),
      0U)
      << shown;
  EXPECT_NE(shown.find("开始菜单“数学试卷”中的“打印试卷和答案”"), std::string::npos) << shown;
  EXPECT_NE(shown.find("另存为 PDF"), std::string::npos) << shown;
  // The advice has to name the Start menu entry and saving as PDF from there, so no command-line
  // option may slip into the text.
  EXPECT_EQ(shown.find("--format"), std::string::npos) << shown;
  EXPECT_TRUE(desktop_.opened.empty());
  EXPECT_EQ(names(), std::set<std::string>{"一.txt"});
}

}  // namespace
