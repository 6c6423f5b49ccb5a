#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PaperManager.h"
#include "PrintCommand.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

using print_test::quoted;
using print_test::readFile;
using print_test::run;
using print_test::ScratchDir;
using print_test::writeFile;

const std::string kProgram = quoted(MATHPAPER_PRINT_EXECUTABLE);

const std::vector<std::string> kPrimary = {"37 + 4 = ?", "12 * (7 + 30) = ?", "5 / (3 - 3) = ?"};
const std::vector<std::string> kHigh = {"sin30° = ?", "45 + cos60° * tan10° = ?"};

std::size_t entries(const ScratchDir& dir) {
  return test_support::entryNames(dir.path()).size();
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(ProgramTest, WritesOneSelfContainedPageBesideTheFirstPaper) {
  ScratchDir dir;
  writeFile(dir / "a.txt", paperText(kPrimary));
  writeFile(dir / "b.txt", paperText(kHigh));
  const auto outcome = run(dir, kProgram + " a.txt b.txt");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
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
  for (const char* field : {"姓名", "班级", "日期", "得分"}) {
    EXPECT_EQ(count(html, field), 2U) << field;
  }
  EXPECT_NE(html.find("12 ×&nbsp;(7"), std::string::npos);
  EXPECT_EQ(html.find("12 *&nbsp;(7"), std::string::npos);
  EXPECT_EQ(html.find("参考答案"), std::string::npos);
  EXPECT_EQ(html.find("class=\"answer\""), std::string::npos);
}

TEST(ProgramTest, AddsTheKeysOrPrintsOnlyThemWithTheTitleAndSignsAsked) {
  ScratchDir dir;
  writeFile(dir / "a.txt", paperText(kPrimary));
  auto outcome = run(dir, kProgram + " --answers --ascii --title '期中<测验>' a.txt");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  std::string html = readFile(dir / "a.html");
  EXPECT_EQ(count(html, "<section class=\"page sheet\">"), 1U);
  EXPECT_EQ(count(html, "<section class=\"page key\">"), 1U);
  EXPECT_LT(html.find("page sheet"), html.find("page key"));
  EXPECT_NE(html.find("期中&lt;测验&gt; 参考答案"), std::string::npos);
  EXPECT_NE(html.find("12 *&nbsp;(7"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"answer\">444</span>"), std::string::npos);
  EXPECT_NE(html.find("无解（除数 (3 - 3) 等于 0）"), std::string::npos);

  outcome = run(dir, kProgram + " --key-only --level 高中 -o key.html a.txt");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  html = readFile(dir / "key.html");
  EXPECT_EQ(count(html, "<section class=\"page sheet\">"), 0U);
  EXPECT_EQ(count(html, "<section class=\"page key\">"), 1U);
  EXPECT_NE(html.find("高中数学试卷 参考答案"), std::string::npos);
  EXPECT_EQ(html.find("姓名"), std::string::npos);
}

TEST(ProgramTest, RefusesABadPaperNamingFileAndLineAndWritesNothing) {
  ScratchDir dir;
  writeFile(dir / "good.txt", paperText(kPrimary));
  writeFile(dir / "bad.txt", "1.37 + 4 = ?\n\n2.37 + 4 = ?\n\n4.1 + 1 = ?\n\n");
  const auto outcome = run(dir, kProgram + " --answers good.txt bad.txt");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("bad.txt:5: "), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(entries(dir), 2U);
}

TEST(ProgramTest, KeepsAnExistingOutputUnlessForced) {
  ScratchDir dir;
  writeFile(dir / "a.txt", paperText(kPrimary));
  writeFile(dir / "a.html", "the teacher's own file");
  auto outcome = run(dir, kProgram + " a.txt");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("a.html"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("--force"), std::string::npos) << outcome.err;
  EXPECT_EQ(readFile(dir / "a.html"), "the teacher's own file");
  outcome = run(dir, kProgram + " --force a.txt");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(readFile(dir / "a.html").find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_EQ(entries(dir), 2U);
}

TEST(ProgramTest, PrintsADirectoryOfPapersInNameOrder) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "zhangsan");
  writeFile(dir / "zhangsan/2025-9-28-8-0-0.txt", paperText(kHigh));
  writeFile(dir / "zhangsan/2025-10-1-8-0-0.txt", paperText(kPrimary));
  const auto outcome = run(dir, kProgram + " zhangsan");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string html = readFile(dir / "zhangsan/2025-10-1-8-0-0.html");
  EXPECT_LT(html.find("小学数学试卷"), html.find("高中数学试卷"));
}

TEST(ProgramTest, FollowsTheUsualConventionsForHelpVersionAndBadOptions) {
  ScratchDir dir;
  auto outcome = run(dir, kProgram + " --help");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("--answers"), std::string::npos) << outcome.out;
  outcome = run(dir, kProgram + " --version");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out.rfind("mathpaper-print ", 0), 0U) << outcome.out;
  for (const char* args :
       {"", "--colour a.txt", "--level 大学 a.txt", "--answers --key-only a.txt"}) {
    outcome = run(dir, kProgram + " " + args);
    EXPECT_EQ(outcome.status, 2) << args;
    EXPECT_NE(outcome.err, "") << args;
  }
  EXPECT_EQ(entries(dir), 0U);
}

// The entry that every launcher calls: its arguments come without the program's name, and
// nothing goes to the process's own streams.
TEST(ProgramTest, RunsInProcessOnTheStreamsItIsGiven) {
  ScratchDir dir;
  writeFile(dir / "a.txt", paperText(kPrimary));
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runPrintCommand({"--version"}, out, err), kPrintDone);
  EXPECT_EQ(out.str().rfind("mathpaper-print ", 0), 0U) << out.str();
  out.str("");
  EXPECT_EQ(runPrintCommand({"--answers", (dir / "a.txt").string()}, out, err), kPrintDone)
      << err.str();
  EXPECT_EQ(out.str(), (dir / "a.html").string() + "\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(runPrintCommand({(dir / "a.txt").string()}, out, err), kPrintFault);
  EXPECT_NE(err.str().find("a.html"), std::string::npos) << err.str();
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
  };
  const std::vector<Row> rows = {
      {"", "--force -o a.txt a.txt", "就是要打印的试卷"},
      {"mkdir sub", "--force -o sub/../a.txt a.txt", "就是要打印的试卷"},
      {"ln -s a.txt link.html", "--force -o link.html a.txt", "就是要打印的试卷"},
      {"ln a.txt hard.html", "--force -o hard.html a.txt", "就是要打印的试卷"},
      {"mkdir folder", "-o folder a.txt", "是一个文件夹：请在 -o 后写网页的文件名"},
      {"mkdir folder", "--force -o folder a.txt", "是一个文件夹"},
      {"mkfifo pipe.html", "--force -o pipe.html a.txt", "是管道（FIFO）"},
      {"ln -s nowhere dangling.html", "--force -o dangling.html a.txt", "是一个链接"},
      {"", "--force -o /dev/null a.txt", "在设备目录 /dev 里"},
      {"", "--force -o /dev/stdout a.txt", "在设备目录 /dev 里"},
      {"", "/dev/stdin <a.txt", "试卷在设备目录 /dev 里"},
      {"", "/dev/zero", "是设备"},
      {"mkfifo fifo.txt", "fifo.txt", "是管道（FIFO）"},
  };
  for (const Row& row : rows) {
    ScratchDir dir;
    const std::string paper = paperText(kPrimary);
    writeFile(dir / "a.txt", paper);
    if (!row.setUp.empty()) {
      ASSERT_EQ(run(dir, row.setUp).status, 0) << row.setUp;
    }
    const std::size_t before = entries(dir);
    const auto outcome = run(dir, "timeout 10 " + kProgram + " " + row.arguments);
    EXPECT_EQ(outcome.status, 1) << row.arguments << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find(row.says), std::string::npos) << row.arguments << "\n"
                                                             << outcome.err;
    EXPECT_EQ(readFile(dir / "a.txt"), paper) << row.arguments;
    EXPECT_EQ(entries(dir), before) << row.arguments;
  }
  EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("/dev/stdin.html")));
}

TEST(ProgramTest, ReplacesWithForceOnlyARegularFileThatIsNoPaper) {
  ScratchDir dir;
  writeFile(dir / "a.txt", paperText(kPrimary));
  writeFile(dir / "old.html", "an old page");
  const auto outcome = run(dir, kProgram + " --force -o old.html a.txt");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(readFile(dir / "old.html").find("<!DOCTYPE html>"), std::string::npos);
}

// A paper of hostile bytes gets one short printable line, however long or strange the input.
TEST(ProgramTest, QuotesOnlyAShortEscapedExcerptOfAHostilePaper) {
  const std::vector<std::string> contents = {
      "1.37 + 4\x1b[2J = ?\n",
      std::string("1.37 + 4\0 = ?\n", 14),
      "1.37 + \xff = ?\n",
      "1.37 + " + std::string(4000, '7') + " = ?\n",
      "1." + std::string(std::size_t{10} * 1000 * 1000, '7') + "\n",
  };
  for (const std::string& content : contents) {
    ScratchDir dir;
    writeFile(dir / "p.txt", content);
    const auto outcome = run(dir, kProgram + " p.txt");
    EXPECT_EQ(outcome.status, 1) << content.substr(0, 20);
    EXPECT_EQ(outcome.err.rfind("mathpaper-print: p.txt:", 0), 0U) << outcome.err;
    EXPECT_LT(outcome.err.size(), 300U) << outcome.err.substr(0, 300);
    for (const char c : outcome.err) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || c == '\n') << "byte " << static_cast<int>(byte);
      EXPECT_TRUE(byte != 0xff && byte != 0x7f) << "byte " << static_cast<int>(byte);
    }
    EXPECT_EQ(entries(dir), 1U);
  }
}

TEST(ProgramTest, PrintsAFolderTheSameWhereverItsBrokenLinksAreListed) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "papers");
  std::filesystem::create_symlink(dir / "nowhere.txt", dir / "papers/0.txt");
  writeFile(dir / "papers/m.txt", paperText(kPrimary));
  std::filesystem::create_symlink(dir / "papers/z.txt", dir / "papers/z.txt");
  const auto outcome = run(dir, kProgram + " -o out.html papers");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("跳过 papers/0.txt：链接打不开：不存在"), std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("跳过 papers/z.txt：链接打不开：链接套链接太多层，或链接成环"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(readFile(dir / "out.html").find("m.txt"), std::string::npos);
}

TEST(ProgramTest, FailsWhenStandardOutputCannotBeWritten) {
  ScratchDir dir;
  writeFile(dir / "a.txt", paperText(kPrimary));
  for (const char* arguments : {"a.txt", "--help", "--version"}) {
    const auto outcome = run(dir, kProgram + " " + arguments + " >/dev/full");
    EXPECT_EQ(outcome.status, 1) << arguments;
    EXPECT_NE(outcome.err.find("无法写到标准输出：磁盘已满"), std::string::npos)
        << arguments << ": " << outcome.err;
  }
}

// CLI11's own words never reach the teacher alone: every line of help and of a command-line
// error says something in Chinese, and none of CLI11's English phrases is left.
TEST(ProgramTest, SpeaksChineseInHelpAndInEveryCommandLineError) {
  ScratchDir dir;
  std::vector<std::string> texts = {run(dir, kProgram + " --help").out};
  for (const char* args : {"", "--colour a.txt", "--level 大学 a.txt", "--answers --key-only a.txt",
                           "a.txt -o", "--title"}) {
    const auto outcome = run(dir, kProgram + " " + args);
    EXPECT_EQ(outcome.status, 2) << args;
    texts.push_back(outcome.err);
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

// script(1) gives the program a pseudo-terminal, as a teacher's terminal window would: there a
// run of more than 100 papers tells how far it is and clears the line before the page's name;
// in a pipe, and on a short run, nothing of it shows.
TEST(ProgramTest, ShowsTheProgressOfALongRunOnATerminalOnly) {
  ScratchDir dir;
  if (run(dir, "script -qec true /dev/null").status != 0) {
    GTEST_SKIP() << "script (util-linux) cannot make a pseudo-terminal here";
  }
  std::filesystem::create_directory(dir / "many");
  std::filesystem::create_directory(dir / "few");
  for (int n = 1; n <= 101; ++n) {
    writeFile(dir / ("many/" + std::to_string(n) + ".txt"), paperText(kPrimary));
  }
  writeFile(dir / "few/1.txt", paperText(kPrimary));
  auto outcome =
      run(dir, "script -qec " + quoted(kProgram + " -o terminal.html many") + " /dev/null");
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const auto shown = outcome.out.rfind("已读 101/101 份试卷");
  ASSERT_NE(shown, std::string::npos) << outcome.out;
  EXPECT_LT(shown, outcome.out.find("\rterminal.html\r\n")) << outcome.out;
  outcome = run(dir, kProgram + " -o pipe.html many");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  outcome = run(dir, "script -qec " + quoted(kProgram + " -o short.html few") + " /dev/null");
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(outcome.out, "short.html\r\n");
}

// The longest name the file system takes is a legal page name: the temporary beside it has a
// short name of its own, so neither fails for the other's length.
TEST(ProgramTest, WritesAPageUnderTheLongestNameTheSystemTakes) {
  ScratchDir dir;
  writeFile(dir / "a.txt", paperText(kPrimary));
  const std::string longest = std::string(250, 'p') + ".html";
  auto outcome = run(dir, kProgram + " -o " + longest + " a.txt");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(readFile(dir / longest).find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_EQ(entries(dir), 2U);
  const std::string tooLong = std::string(252, 'p') + ".html";
  outcome = run(dir, kProgram + " -o " + tooLong + " a.txt");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("文件名太长"), std::string::npos) << outcome.err;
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
// the middle of the write, as a Ctrl-C would. Returns the wait status of strace, which ends as
// its child did; -1 when the temporary never appeared.
int interruptedWrite(const ScratchDir& dir, int signal) {
  const pid_t tracer = fork();
  if (tracer == 0) {
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
      std::signal(s, SIG_DFL);  // as a terminal's shell starts a program, whatever ran the test
    }
    if (chdir(dir.path().c_str()) != 0) {
      _exit(125);
    }
    const std::string program = MATHPAPER_PRINT_EXECUTABLE;
    execlp("strace", "strace", "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e",
           "inject=fsync:delay_enter=2000000", program.c_str(), "-o", "page.html", "a.txt",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto temporaryStands = [&dir] { return entries(dir) > 1; };
  for (int tries = 0; tries < 10000 && !temporaryStands(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const pid_t program = childOf(tracer);
  const bool caught = temporaryStands() && program != 0 && kill(program, signal) == 0;
  int status = 0;
  waitpid(tracer, &status, 0);
  return caught ? status : -1;
}

TEST(ProgramTest, LeavesNoTemporaryFileWhenInterruptedWhileItWrites) {
  ScratchDir dir;
  if (run(dir, "strace -o /dev/null true").status != 0) {
    GTEST_SKIP() << "strace cannot trace a program here (not installed, or ptrace refused)";
  }
  writeFile(dir / "a.txt", paperText(kPrimary));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const int status = interruptedWrite(dir, signal);
    ASSERT_NE(status, -1) << "signal " << signal << ": no temporary file was seen";
    const bool endedBySignal = (WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                               (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal);
    EXPECT_TRUE(endedBySignal) << "signal " << signal << ", status " << status;
    EXPECT_EQ(test_support::entryNames(dir.path()), std::set<std::string>{"a.txt"})
        << "signal " << signal;
  }
}

}  // namespace
