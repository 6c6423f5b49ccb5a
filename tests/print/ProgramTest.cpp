#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PaperFormat.h"
#include "PrintCommand.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

using print::kPrintDone;
using print::kPrintFault;
using print::kPrintUsage;
using print::runPrintCommand;
using print_test::ProcessOutcome;
using print_test::ProcessRequest;
using print_test::readFile;
using print_test::run;
using print_test::ScratchTree;
using print_test::words;
using print_test::writeFile;
using test_support::paperFileText;

// mathpaper-print with `arguments`, as a request to run in `dir`.
ProcessRequest printSpec(const ScratchTree& dir, const std::vector<std::string>& arguments) {
  ProcessRequest request;
  request.command = {MATHPAPER_PRINT_EXECUTABLE};
  request.command.insert(request.command.end(), arguments.begin(), arguments.end());
  request.directory = dir.root();
  request.timeoutSeconds = 120;
  return request;
}

// Runs mathpaper-print with `arguments` in `dir`, standard input empty.
ProcessOutcome runPrint(const ScratchTree& dir, const std::vector<std::string>& arguments) {
  return test_support::runProcess(printSpec(dir, arguments));
}

const std::vector<std::string> kPrimary = {"37 + 4 = ?", "12 * (7 + 30) = ?", "5 / (3 - 3) = ?"};
const std::vector<std::string> kHigh = {"sin30° = ?", "45 + cos60° * tan10° = ?"};

std::size_t entries(const ScratchTree& dir) {
  return test_support::entryNames(dir.root()).size();
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// PortableProgramTest holds what the program does alike on every system, which the Windows build
// checks against mathpaper-print.exe under wine; ProgramTest the rest, made of POSIX things
// (FIFOs, /dev, symbolic links, a terminal, signals, the name limit of this file system) or run
// in-process.
TEST(PortableProgramTest, WritesOneSelfContainedPageBesideTheFirstPaper) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  writeFile(dir / "b.txt", paperFileText(kHigh));
  const auto outcome = runPrint(dir, {"a.txt", "b.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const std::string html = readFile(dir / "a.html");
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("size: A4 portrait"), std::string::npos);
  for (const char* outside :
       {"<script", "<link", "<img", "src=", "url(", "http:", "https:", "@import"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  EXPECT_EQ(count(html, "<section class=\"page sheet\">"), 2U);
  EXPECT_EQ(count(html, "class=\"blank\""), 5U);
  EXPECT_NE(html.find("小学数学试卷"), std::string::npos);
  EXPECT_NE(html.find("高中数学试卷"), std::string::npos);
  for (const char* field : {"姓名", "班级", "学号", "得分"}) {
    EXPECT_EQ(count(html, field), 2U) << field;
  }
  // The papers are of two levels: the document is titled for both.
  EXPECT_NE(html.find("<title>数学试卷</title>"), std::string::npos);
  // The last term held to the blank, on one line.
  EXPECT_NE(html.find("12 × (7 + <span class=\"end\">30)&nbsp;=&nbsp;<span class=\"blank\">"),
            std::string::npos);
  EXPECT_NE(html.find("5 ÷ (3 \u2212 <span class=\"end\">3)"), std::string::npos);
  EXPECT_EQ(html.find("12 * (7"), std::string::npos);
  EXPECT_EQ(html.find("参考答案"), std::string::npos);
  EXPECT_EQ(html.find("class=\"answer\""), std::string::npos);
}

TEST(PortableProgramTest, AddsTheKeysOrPrintsOnlyThemWithTheTitleAndSignsAsked) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  auto outcome = runPrint(dir, {"--answers", "--ascii", "--title", "期中<测验>", "a.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  std::string html = readFile(dir / "a（含答案）.html");
  EXPECT_EQ(count(html, "<section class=\"page sheet\">"), 1U);
  EXPECT_EQ(count(html, "<section class=\"page key\">"), 1U);
  EXPECT_LT(html.find("page sheet"), html.find("page key"));
  EXPECT_NE(html.find("期中&lt;测验&gt; 参考答案"), std::string::npos);
  EXPECT_NE(html.find("12 * (7 + 30) =&nbsp;<span class=\"answer\">444</span>"), std::string::npos);
  // --ascii keeps the file's minus signs too.
  EXPECT_NE(html.find("无解（除数 (3 - 3) 等于 0）"), std::string::npos);
  EXPECT_EQ(html.find("\u2212"), std::string::npos);

  outcome = runPrint(dir, {"--key-only", "--level", "高中", "-o", "key.html", "a.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  html = readFile(dir / "key.html");
  EXPECT_EQ(count(html, "<section class=\"page sheet\">"), 0U);
  EXPECT_EQ(count(html, "<section class=\"page key\">"), 1U);
  EXPECT_NE(html.find("高中数学试卷 参考答案"), std::string::npos);
  EXPECT_EQ(html.find("姓名"), std::string::npos);
}

// The sheet as a school hands it out: the paper's date rather than its file name (the key keeps
// the name, to find its paper), the section's heading with its points, a long title on two lines.
TEST(PortableProgramTest, ShowsThePapersDateTheHeadingWithItsPointsAndALongTitleOnTwoLines) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "2027-1-4-1-9-12_2.txt", paperFileText(kPrimary));
  writeFile(dir / "b.txt", paperFileText(kPrimary));
  const std::string title(40, 'T');
  const auto outcome = runPrint(dir, {"--answers", "--points", "4", "--title", title, "-o",
                                      "p.html", "2027-1-4-1-9-12_2.txt", "b.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const std::string html = readFile(dir / "p.html");
  EXPECT_NE(html.find("<p class=\"source\">2027年1月4日 · 共 3 题</p>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"source\">2027-1-4-1-9-12_2.txt · 共 3 题</p>"),
            std::string::npos);
  // Any other name is shown with the day it is printed.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string today = std::to_string(local.tm_year + 1900) + "年" +
                            std::to_string(local.tm_mon + 1) + "月" +
                            std::to_string(local.tm_mday) + "日";
  EXPECT_NE(html.find("<p class=\"source\">" + today + " · 共 3 题</p>"), std::string::npos)
      << today;
  EXPECT_EQ(count(html, "<p class=\"heading\">一、计算题（每小题 4 分，共 12 分）</p>"), 4U);
  EXPECT_EQ(count(html, "<h1 class=\"two\">" + title), 4U);

  const auto usual = runPrint(dir, {"-o", "q.html", "b.txt"});
  ASSERT_EQ(usual.status, 0) << usual.errors;
  const std::string plain = readFile(dir / "q.html");
  EXPECT_EQ(plain.find("class=\"heading\""), std::string::npos);
  EXPECT_NE(plain.find("<h1>小学数学试卷</h1>"), std::string::npos);
}

// A卷 and B卷: the same questions, B's in another order, which is the same every time, each
// version with its key.
TEST(PortableProgramTest, PrintsEachPaperAsTwoVersionsOfOneSetOfQuestionsWithTheirKeys) {
  const ScratchTree dir = print_test::scratch();
  std::vector<std::string> questions;
  for (int q = 1; q <= 12; ++q) {
    questions.push_back(std::to_string(q) + " + " + std::to_string(100 * q) + " = ?");
  }
  writeFile(dir / "a.txt", paperFileText(questions));
  const auto outcome = runPrint(dir, {"--answers", "--versions", "2", "a.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const std::string html = readFile(dir / std::filesystem::u8path("a（含答案）.html"));
  const std::vector<std::string> titles = {"小学数学试卷（A卷）", "小学数学试卷（A卷） 参考答案",
                                           "小学数学试卷（B卷）", "小学数学试卷（B卷） 参考答案"};
  std::size_t at = 0;
  for (const std::string& title : titles) {
    at = html.find("<h1>" + title + "</h1>", at);
    ASSERT_NE(at, std::string::npos) << title;
  }
  // The questions of each page in their order, by their first term.
  std::vector<std::vector<int>> pages;
  for (auto page = html.find("<ol"); page != std::string::npos; page = html.find("<ol", page + 1)) {
    pages.emplace_back();
    const auto end = html.find("</ol>", page);
    const std::string q = "<span class=\"q\">";
    for (auto cell = html.find(q, page); cell < end; cell = html.find(q, cell + 1)) {
      pages.back().push_back(std::stoi(html.substr(cell + q.size())));
    }
  }
  ASSERT_EQ(pages.size(), 4U);
  const std::vector<int> fileOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(pages[0], fileOrder);
  EXPECT_EQ(pages[1], fileOrder);
  EXPECT_EQ(pages[2], pages[3]);
  EXPECT_NE(pages[2], fileOrder);
  std::vector<int> sorted = pages[2];
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, fileOrder);
  // Each key's answers follow its own order: B's first question's answer is its own.
  const std::size_t bKey = html.find("（B卷） 参考答案");
  const int first = pages[3][0];
  EXPECT_NE(
      html.find("<span class=\"q\">" + std::to_string(first) + " + " + std::to_string(100 * first) +
                    " =&nbsp;<span class=\"answer\">" + std::to_string(101 * first) + "</span>",
                bKey),
      std::string::npos);
  // The order is drawn from the questions alone, by arithmetic that every machine does alike
  // (FNV-1a of the questions' lines seeding SplitMix64, Fisher and Yates's shuffle): this order
  // was worked out for this paper by a Python script of those three, not by the program.
  EXPECT_EQ(pages[2], (std::vector<int>{1, 6, 11, 5, 8, 12, 3, 4, 2, 7, 10, 9}));
}

TEST(PortableProgramTest, RefusesPointsOrVersionsOutOfRange) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  for (const char* arguments : {"--points 0 a.txt", "--points 101 a.txt", "--points x a.txt",
                                "--versions 3 a.txt", "--versions 0 a.txt"}) {
    const auto outcome = runPrint(dir, words(arguments));
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_NE(outcome.errors.find("后面只能写"), std::string::npos) << arguments << outcome.errors;
  }
  EXPECT_EQ(entries(dir), 1U);
}

TEST(PortableProgramTest, RefusesABadPaperNamingFileAndLineAndWritesNothing) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "good.txt", paperFileText(kPrimary));
  writeFile(dir / "bad.txt", "1.37 + 4 = ?\n\n2.37 + 4 = ?\n\n4.1 + 1 = ?\n\n");
  const auto outcome = runPrint(dir, {"--answers", "good.txt", "bad.txt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("bad.txt:5: "), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(entries(dir), 2U);
}

TEST(PortableProgramTest, PrintsEveryOtherAnswerAndNamesTheLineOfOneThatCannotBeDecided) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", "1.37 + 4 = ?\n\n2." + print_test::undecidableQuestion() +
                               " = ?\n\n3.√(3 - 2 * √2) = ?\n");
  const auto outcome = runPrint(dir, {"--answers", "a.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, "a（含答案）.html\n");
  EXPECT_EQ(outcome.errors.rfind("mathpaper-print: a.txt:3: 第 2 题的答案：无法确定（", 0), 0U)
      << outcome.errors;
  EXPECT_EQ(count(outcome.errors, "\n"), 1U) << outcome.errors;
  const std::string html = readFile(dir / "a（含答案）.html");
  EXPECT_NE(html.find("<span class=\"answer\">41</span>"), std::string::npos);
  EXPECT_NE(html.find("=&nbsp;<span class=\"answer\">无法确定（"), std::string::npos);
  EXPECT_NE(html.find("=&nbsp;<span class=\"answer\">√2 −&nbsp;1 ≈&nbsp;0.4142</span>"),
            std::string::npos);
  // Without a key nothing undecided is shown, so nothing is said.
  const auto sheets = runPrint(dir, {"-o", "sheet.html", "a.txt"});
  ASSERT_EQ(sheets.status, 0) << sheets.errors;
  EXPECT_EQ(sheets.errors, "");
}

// The class set, then the same paper with its key, then the key alone, one after the other without
// -o or --force: each document has a name of its own beside the paper, in every format.
TEST(PortableProgramTest, NamesTheSheetsTheSheetsWithKeysAndTheKeysApart) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  struct Run {
    std::vector<std::string> options;
    std::string name;
    std::size_t sheets;
    std::size_t keys;
  };
  const std::vector<Run> runs = {
      {{}, "a", 1, 0}, {{"--answers"}, "a（含答案）", 1, 1}, {{"--key-only"}, "a（答案）", 0, 1}};
  for (const char* format : {"html", "docx"}) {
    for (const Run& r : runs) {
      std::vector<std::string> arguments = r.options;
      arguments.insert(arguments.end(), {"--format", format, "a.txt"});
      const auto outcome = runPrint(dir, arguments);
      const std::string name = r.name + "." + format;
      ASSERT_EQ(outcome.status, 0) << name << ": " << outcome.errors;
      EXPECT_EQ(outcome.output, name + "\n");
      if (std::string(format) == "html") {
        const std::string html = readFile(dir / std::filesystem::u8path(name));
        EXPECT_EQ(count(html, "<section class=\"page sheet\">"), r.sheets) << name;
        EXPECT_EQ(count(html, "<section class=\"page key\">"), r.keys) << name;
      } else {
        EXPECT_EQ(readFile(dir / std::filesystem::u8path(name)).rfind("PK\x03\x04", 0), 0U) << name;
      }
    }
  }
  EXPECT_EQ(entries(dir), 7U);
}

TEST(PortableProgramTest, KeepsAnExistingOutputUnlessForced) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  writeFile(dir / "a.html", "the teacher's own file");
  auto outcome = runPrint(dir, {"a.txt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("a.html"), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.errors.find("--force"), std::string::npos) << outcome.errors;
  EXPECT_EQ(readFile(dir / "a.html"), "the teacher's own file");
  outcome = runPrint(dir, {"--force", "a.txt"});
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(readFile(dir / "a.html").find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_EQ(entries(dir), 2U);
}

TEST(PortableProgramTest, NamesTheSystemsReasonWhenThePageCannotBeWritten) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  const auto outcome = runPrint(dir, {"-o", "没有的文件夹/a.html", "a.txt"});
  EXPECT_EQ(outcome.status, 1);
  // The reason comes from the system's own report (no such folder), in Chinese, on every system.
  EXPECT_NE(outcome.errors.find("没有的文件夹/a.html"), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.errors.find("：不存在"), std::string::npos) << outcome.errors;
  EXPECT_EQ(entries(dir), 1U);
}

// A folder's papers as a teacher reads their names: the times and the _N of papers made in one
// second by their numbers, so that 9 comes before 10 and _2 before _10; the rest by code point.
TEST(PortableProgramTest, PrintsADirectoryOfPapersInTheOrderAPersonReadsTheirNames) {
  const std::vector<std::string> expected = {
      "2025-9-28-8-0-0",
      "2025-10-1-8-0-0",
      "2025-10-1-8-0-0_2",
      "2025-10-1-8-0-0_10",
      "2025-10-1-8-0-0_11",
      "2025-10-1-8-0-9",
      "2025-10-1-8-0-10",
      "2025-10-1-18-0-0",
      "B",
      "a",
      "a_01",
      "a_1",
      "a_1b",
      "张三",
  };
  const ScratchTree dir = print_test::scratch();
  std::filesystem::create_directory(dir / "zhangsan");
  // Made in another order than the expected one, and than the order of their bytes.
  std::vector<std::string> made = expected;
  std::reverse(made.begin(), made.end());
  for (const std::string& name : made) {
    writeFile(dir / std::filesystem::u8path("zhangsan/" + name + ".txt"), paperFileText(kPrimary));
  }
  const auto outcome = runPrint(dir, {"--key-only", "zhangsan"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  const std::string html =
      readFile(dir / std::filesystem::u8path("zhangsan/2025-9-28-8-0-0（答案）.html"));
  // The keys name their papers' files.
  std::vector<std::string> printed;
  const std::string source = "<p class=\"source\">";
  for (auto at = html.find(source); at != std::string::npos; at = html.find(source, at + 1)) {
    const auto from = at + source.size();
    printed.push_back(html.substr(from, html.find(".txt", from) - from));
  }
  EXPECT_EQ(printed, expected);
}

TEST(PortableProgramTest, FollowsTheUsualConventionsForHelpVersionAndBadOptions) {
  const ScratchTree dir = print_test::scratch();
  auto outcome = runPrint(dir, {"--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.output.find("--answers"), std::string::npos) << outcome.output;
  outcome = runPrint(dir, {"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output.rfind("mathpaper-print ", 0), 0U) << outcome.output;
  for (const char* args :
       {"", "--colour a.txt", "--level 大学 a.txt", "--answers --key-only a.txt"}) {
    outcome = runPrint(dir, words(args));
    EXPECT_EQ(outcome.status, 2) << args;
    EXPECT_NE(outcome.errors, "") << args;
  }
  EXPECT_EQ(entries(dir), 0U);
}

// The entry that every launcher calls: its arguments come without the program's name, and
// nothing goes to the process's own streams.
TEST(ProgramTest, RunsInProcessOnTheStreamsItIsGiven) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runPrintCommand({"--version"}, out, err), kPrintDone);
  EXPECT_EQ(out.str().rfind("mathpaper-print ", 0), 0U) << out.str();
  out.str("");
  EXPECT_EQ(runPrintCommand({"--answers", (dir / "a.txt").string()}, out, err), kPrintDone)
      << err.str();
  EXPECT_EQ(out.str(), (dir / "a（含答案）.html").string() + "\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(runPrintCommand({"--answers", (dir / "a.txt").string()}, out, err), kPrintFault);
  EXPECT_NE(err.str().find("a（含答案）.html"), std::string::npos) << err.str();
  err.str("");
  EXPECT_EQ(runPrintCommand({"--colour", (dir / "a.txt").string()}, out, err), kPrintUsage);
  EXPECT_NE(err.str(), "");
}

// Each row sets up the scratch directory, runs the program there under a time limit (a FIFO
// opened for reading would wait forever) and must be refused with the words of `says`.
TEST(ProgramTest, NeverWritesOverAPaperOrThroughWhatIsNoRegularFile) {
  struct Row {
    std::string setUp;
    std::string arguments;
    std::string says;
    std::string input;  // the file standard input comes from, when not empty
  };
  const std::vector<Row> rows = {
      {"", "--force -o a.txt a.txt", "就是要打印的试卷", ""},
      {"mkdir sub", "--force -o sub/../a.txt a.txt", "就是要打印的试卷", ""},
      {"ln -s a.txt link.html", "--force -o link.html a.txt", "就是要打印的试卷", ""},
      {"ln a.txt hard.html", "--force -o hard.html a.txt", "就是要打印的试卷", ""},
      {"mkdir folder", "-o folder a.txt", "是一个文件夹：请在 -o 后写网页的文件名", ""},
      {"mkdir folder", "--force -o folder a.txt", "是一个文件夹", ""},
      {"mkfifo pipe.html", "--force -o pipe.html a.txt", "是管道（FIFO）", ""},
      {"ln -s nowhere dangling.html", "--force -o dangling.html a.txt", "是一个链接", ""},
      {"", "--force -o /dev/null a.txt", "在设备目录 /dev 里", ""},
      {"", "--force -o /dev/stdout a.txt", "在设备目录 /dev 里", ""},
      {"", "/dev/stdin", "试卷在设备目录 /dev 里", "a.txt"},
      {"", "/dev/zero", "是设备", ""},
      {"mkfifo fifo.txt", "fifo.txt", "是管道（FIFO）", ""},
  };
  for (const Row& row : rows) {
    const ScratchTree dir = print_test::scratch();
    const std::string paper = paperFileText(kPrimary);
    writeFile(dir / "a.txt", paper);
    if (!row.setUp.empty()) {
      ASSERT_EQ(run(dir, words(row.setUp)).status, 0) << row.setUp;
    }
    const std::size_t before = entries(dir);
    ProcessRequest request = printSpec(dir, words(row.arguments));
    request.inputFile = row.input;
    request.timeoutSeconds = 10;
    const auto outcome = test_support::runProcess(request);
    EXPECT_EQ(outcome.status, 1) << row.arguments << "\n" << outcome.errors;
    EXPECT_NE(outcome.errors.find(row.says), std::string::npos) << row.arguments << "\n"
                                                                << outcome.errors;
    EXPECT_EQ(readFile(dir / "a.txt"), paper) << row.arguments;
    EXPECT_EQ(entries(dir), before) << row.arguments;
  }
  EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("/dev/stdin.html")));
}

TEST(PortableProgramTest, ReplacesWithForceOnlyARegularFileThatIsNoPaper) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  writeFile(dir / "old.html", "an old page");
  const auto outcome = runPrint(dir, {"--force", "-o", "old.html", "a.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(readFile(dir / "old.html").find("<!DOCTYPE html>"), std::string::npos);
}

// A paper of hostile bytes gets one short printable line, however long or strange the input.
TEST(PortableProgramTest, QuotesOnlyAShortEscapedExcerptOfAHostilePaper) {
  const std::vector<std::string> contents = {
      "1.37 + 4\x1b[2J = ?\n",
      std::string("1.37 + 4\0 = ?\n", 14),
      "1.37 + \xff = ?\n",
      "1.37 + " + std::string(4000, '7') + " = ?\n",
      "1." + std::string(std::size_t{10} * 1000 * 1000, '7') + "\n",
  };
  for (const std::string& content : contents) {
    const ScratchTree dir = print_test::scratch();
    writeFile(dir / "p.txt", content);
    const auto outcome = runPrint(dir, {"p.txt"});
    EXPECT_EQ(outcome.status, 1) << content.substr(0, 20);
    EXPECT_EQ(outcome.errors.rfind("mathpaper-print: p.txt:", 0), 0U) << outcome.errors;
    EXPECT_LT(outcome.errors.size(), 300U) << outcome.errors.substr(0, 300);
    for (const char c : outcome.errors) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || c == '\n') << "byte " << static_cast<int>(byte);
      EXPECT_TRUE(byte != 0xff && byte != 0x7f) << "byte " << static_cast<int>(byte);
    }
    EXPECT_EQ(entries(dir), 1U);
  }
}

// A page named after a paper found in a folder shows that name on standard output as a
// terminal cannot act on it: its control characters escaped, as on standard error.
TEST(ProgramTest, EscapesTheControlCharactersOfAPageNameFoundInAFolder) {
  const ScratchTree dir = print_test::scratch();
  std::filesystem::create_directory(dir / "e");
  writeFile(dir / "e/\x1b]0;pwned\x07\x1b[2Ja.txt", paperFileText(kPrimary));
  const auto outcome = runPrint(dir, {"e"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, "e/\\x1b]0;pwned\\x07\\x1b[2Ja.html\n");
  EXPECT_NE(readFile(dir / "e/\x1b]0;pwned\x07\x1b[2Ja.html").find("<!DOCTYPE html>"),
            std::string::npos);
}

TEST(ProgramTest, PrintsAFolderTheSameWhereverItsBrokenLinksAreListed) {
  const ScratchTree dir = print_test::scratch();
  std::filesystem::create_directory(dir / "papers");
  std::filesystem::create_symlink(dir / "nowhere.txt", dir / "papers/0.txt");
  writeFile(dir / "papers/m.txt", paperFileText(kPrimary));
  std::filesystem::create_symlink(dir / "papers/z.txt", dir / "papers/z.txt");
  const auto outcome = runPrint(dir, {"--key-only", "-o", "out.html", "papers"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(outcome.errors.find("跳过 papers/0.txt：链接打不开：不存在"), std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find("跳过 papers/z.txt：链接打不开：链接套链接太多层，或链接成环"),
            std::string::npos)
      << outcome.errors;
  EXPECT_NE(readFile(dir / "out.html").find("m.txt"), std::string::npos);
}

// -o -, as for other command-line tools: the document on the standard output, the same bytes as
// in a file, and no file written; not with --open, which has no file to open.
TEST(PortableProgramTest, WritesTheDocumentToStandardOutputForADashAsOutput) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  for (const std::string format : {"html", "docx"}) {
    const std::string file = "file." + format;
    ASSERT_EQ(runPrint(dir, {"--answers", "--format", format, "-o", file, "a.txt"}).status, 0);
    const auto outcome = runPrint(dir, {"--answers", "--format", format, "-o", "-", "a.txt"});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.output, readFile(dir / file)) << format;
    EXPECT_EQ(outcome.errors, "") << format;
  }
  const auto refused = runPrint(dir, {"--open", "-o", "-", "a.txt"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.errors.find("不能和 --open 同用"), std::string::npos) << refused.errors;
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(test_support::entryNames(dir.root()),
            (std::set<std::string>{"a.txt", "file.html", "file.docx"}));
}

TEST(PortableProgramTest, FailsWhenStandardOutputCannotBeWritten) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  for (const char* arguments : {"a.txt", "--help", "--version", "-o - a.txt"}) {
    ProcessRequest request = printSpec(dir, words(arguments));
    request.outputFile = "/dev/full";
    const auto outcome = test_support::runProcess(request);
    EXPECT_EQ(outcome.status, 1) << arguments;
    EXPECT_NE(outcome.errors.find("无法写到标准输出：磁盘已满"), std::string::npos)
        << arguments << ": " << outcome.errors;
  }
}

// CLI11's own words never reach the teacher alone: every line of help and of a command-line
// error says something in Chinese, and none of CLI11's English phrases is left.
TEST(PortableProgramTest, SpeaksChineseInHelpAndInEveryCommandLineError) {
  const ScratchTree dir = print_test::scratch();
  std::vector<std::string> texts = {runPrint(dir, {"--help"}).output};
  for (const char* args : {"", "--colour a.txt", "--level 大学 a.txt", "--answers --key-only a.txt",
                           "a.txt -o", "--title"}) {
    const auto outcome = runPrint(dir, words(args));
    EXPECT_EQ(outcome.status, 2) << args;
    texts.push_back(outcome.errors);
  }
  for (const std::string& text : texts) {
    for (const char* english :
         {"Usage", "OPTIONS", "Options", "Positionals", "REQUIRED", "TEXT", "Excludes", "required",
          "expected", "excludes", "Run with", "help message", "Display", "not in"}) {
      EXPECT_EQ(text.find(english), std::string::npos) << english << " in:\n" << text;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const bool chinese = std::any_of(
          line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE4; });
      EXPECT_TRUE(line.empty() || chinese) << line;
    }
  }
}

// How many columns a terminal gives `line`, as the C library counts them in a UTF-8 locale.
int terminalColumns(const std::string& line) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::wstring wide(line.size() + 1, L'\0');
  const std::size_t length = std::mbstowcs(wide.data(), line.c_str(), wide.size());
  const int columns = length == static_cast<std::size_t>(-1) ? -1 : wcswidth(wide.data(), length);
  std::setlocale(LC_CTYPE, before.c_str());
  return columns;
}

// --help as a Chinese manual sets it: the usage line in its words, and below the headings each
// description starting in one column of the terminal and no line past 80 columns, as the C
// library counts the width of Chinese, not by its bytes.
TEST(PortableProgramTest, SetsTheHelpInColumnsAsATerminalShowsChinese) {
  const ScratchTree dir = print_test::scratch();
  const auto outcome = runPrint(dir, {"--help"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(outcome.output.find("\n用法：mathpaper-print [选项]... 试卷...\n"), std::string::npos)
      << outcome.output;
  for (const char* wordForWord : {"文字", "必填", "不能同用", ":"}) {
    EXPECT_EQ(outcome.output.find(wordForWord), std::string::npos) << wordForWord;
  }
  std::set<int> descriptionColumns;
  std::size_t items = 0;
  std::istringstream lines(outcome.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(terminalColumns(line), 80) << line;
    if (line.rfind("  ", 0) != 0) {
      continue;
    }
    // The description starts after the name's last run of two spaces or more, or the
    // continuation of one after the indent.
    const auto text = line.find_first_not_of(' ');
    const auto gap = line.find("  ", text);
    const auto description = gap == std::string::npos ? text : line.find_first_not_of(' ', gap);
    items += gap != std::string::npos ? 1 : 0;
    descriptionColumns.insert(terminalColumns(line.substr(0, description)));
  }
  EXPECT_EQ(items, 14U) << outcome.output;  // the papers and thirteen options
  EXPECT_EQ(descriptionColumns.size(), 1U) << outcome.output;
}

// The command line script(1) hands to its shell: mathpaper-print and `arguments`, each in single
// quotes.
std::string onTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {MATHPAPER_PRINT_EXECUTABLE};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::string line;
  for (const std::string& word : command) {
    line += " '";
    for (const char c : word) {
      line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    line += "'";
  }
  return line.substr(1);
}

// script(1) gives the program a pseudo-terminal, as a teacher's terminal window would: there a
// run of more than 100 papers tells how far it is and clears the line before the page's name;
// in a pipe, and on a short run, nothing of it shows.
TEST(ProgramTest, ShowsTheProgressOfALongRunOnATerminalOnly) {
  const ScratchTree dir = print_test::scratch();
  if (run(dir, {"script", "-qec", "true", "/dev/null"}).status != 0) {
    GTEST_SKIP() << "script (Debian package bsdutils) cannot make a pseudo-terminal here";
  }
  std::filesystem::create_directory(dir / "many");
  std::filesystem::create_directory(dir / "few");
  for (int n = 1; n <= 101; ++n) {
    writeFile(dir / ("many/" + std::to_string(n) + ".txt"), paperFileText(kPrimary));
  }
  writeFile(dir / "few/1.txt", paperFileText(kPrimary));
  auto outcome =
      run(dir, {"script", "-qec", onTerminal({"-o", "terminal.html", "many"}), "/dev/null"});
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  const auto shown = outcome.output.rfind("已读 101/101 份试卷");
  ASSERT_NE(shown, std::string::npos) << outcome.output;
  EXPECT_LT(shown, outcome.output.find("\rterminal.html\r\n")) << outcome.output;
  outcome = runPrint(dir, {"-o", "pipe.html", "many"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors, "");
  outcome = run(dir, {"script", "-qec", onTerminal({"-o", "short.html", "few"}), "/dev/null"});
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output, "short.html\r\n");
}

// The longest name the file system takes is a legal page name: the temporary beside it has a
// short name of its own, so neither fails for the other's length.
TEST(ProgramTest, WritesAPageUnderTheLongestNameTheSystemTakes) {
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  const std::string longest = std::string(250, 'p') + ".html";
  auto outcome = runPrint(dir, {"-o", longest, "a.txt"});
  ASSERT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(readFile(dir / longest).find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_EQ(entries(dir), 2U);
  const std::string tooLong = std::string(252, 'p') + ".html";
  outcome = runPrint(dir, {"-o", tooLong, "a.txt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("文件名太长"), std::string::npos) << outcome.errors;
  EXPECT_EQ(entries(dir), 2U);
}

// The pid of the one child of `parent`, or 0 while it has none.
pid_t childOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                         "/children");
  pid_t child = 0;
  children >> child;  // left at 0 when there is none yet
  return child;
}

// Runs mathpaper-print in `dir` under strace, which holds every fsync back for two seconds: the
// temporary page then stands in the directory long enough for `signal` to reach the program in
// the middle of the write, as a Ctrl-C would. The runner starts strace as a terminal's shell
// would, none of these signals ignored, whatever ran the test. Returns how strace ended, which
// is as its child did; nothing when the temporary never appeared.
std::optional<ProcessOutcome> interruptedWrite(const ScratchTree& dir, int signal,
                                               const std::string& output = "page.html") {
  ProcessRequest request = printSpec(dir, {"-o", output, "a.txt"});
  request.command.insert(request.command.begin(),
                         {"strace", "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                          "inject=fsync:delay_enter=2000000"});
  test_support::ChildProcess tracer(request);
  const auto temporaryStands = [&dir] { return entries(dir) > 1; };
  for (int tries = 0; tries < 10000 && !temporaryStands(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const pid_t program = childOf(tracer.pid());
  const bool caught = temporaryStands() && program != 0 && kill(program, signal) == 0;
  const ProcessOutcome ended = tracer.wait();
  if (!caught) {
    return std::nullopt;
  }
  return ended;
}

TEST(ProgramTest, LeavesNoTemporaryFileWhenInterruptedWhileItWrites) {
  const ScratchTree dir = print_test::scratch();
  if (run(dir, {"strace", "-o", "/dev/null", "true"}).status != 0) {
    GTEST_SKIP() << "strace cannot trace a program here (not installed: Debian package strace; or "
                    "ptrace refused)";
  }
  writeFile(dir / "a.txt", paperFileText(kPrimary));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const std::optional<ProcessOutcome> ended = interruptedWrite(dir, signal);
    ASSERT_TRUE(ended.has_value()) << "signal " << signal << ": no temporary file was seen";
    const bool endedBySignal = ended->signal == signal || ended->status == 128 + signal;
    EXPECT_TRUE(endedBySignal) << "signal " << signal << ", status " << ended->status << " "
                               << ended->ending;
    EXPECT_EQ(test_support::entryNames(dir.root()), std::set<std::string>{"a.txt"})
        << "signal " << signal;
  }
  // The Word document's temporary too.
  const std::optional<ProcessOutcome> ended = interruptedWrite(dir, SIGTERM, "page.docx");
  ASSERT_TRUE(ended.has_value()) << "no temporary file of the Word document was seen";
  EXPECT_EQ(test_support::entryNames(dir.root()), std::set<std::string>{"a.txt"});
}

}  // namespace
