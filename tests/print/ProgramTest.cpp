#include <filesystem>
#include <sstream>
#include <string>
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

}  // namespace
