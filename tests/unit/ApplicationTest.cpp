/*
 * Drives whole sessions of the console program through string streams and compares what it prints
 * and which papers it leaves on disk. A dialogue test enters a fresh scratch tree, writes
 * users.txt there, and passes the complete typed input to runDialogue. The output is then cut into
 * replies, one per prompt, while paperSizes reads the papers back and counts their questions. The
 * tree must be entered before the dialogue runs, because the account file and the paper directory
 * are both relative to the working directory.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Application.h"
#include "FileUtil.h"
#include "PaperFormat.h"
#include "ScratchTree.h"
#include "StringUtil.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;

// Also the mark that ends a reply in repliesAfter, so a reply text in the tables stops just before
// it.
const char* const kSeparator = "========================================";
// Both prompts include the > after the line break, so the text following a match is the program's
// answer and nothing of the prompt.
const char* const kCredentialsPrompt = "请输入账号和密码（空格分隔）：\n>";
const char* const kCommandPrompt = "请输入指令: \n>";
// Doubles as the reply to -1: logging out shows this menu again before the next separator.
const char* const kLoginMenu = "0. 退出系统\n1. 登录\n";
// Relative to work/, so it resolves to paper/zhangsan in the scratch tree; the papers of account
// 张三 are expected there.
const char* const kAccountDir = "../paper/zhangsan";

// The two streams are kept apart so a test can tell a message to the user from one on the error
// stream.
struct Transcript {
  std::string out;
  std::string err;
};

// Runs one whole dialogue on `input` in the current working directory.
Transcript runDialogue(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  Application application(in, out, err);
  // Returns when the input chooses 0 at the menu or runs out, so a script that is too short ends
  // the run instead of hanging it.
  application.run();
  return {out.str(), err.str()};
}

// What the program wrote after each occurrence of `prompt`, up to the next separator line or the
// end of the output.
std::vector<std::string> repliesAfter(const std::string& out, const std::string& prompt) {
  std::vector<std::string> replies;
  // The search resumes right after the prompt just found, not after its reply, so a prompt that
  // follows with no separator between is still counted.
  for (std::size_t at = out.find(prompt); at != std::string::npos; at = out.find(prompt, at)) {
    at += prompt.size();
    const std::size_t end = out.find(kSeparator, at);
    // A separator directly after the prompt gives an empty reply, which is kept: it means the
    // program answered nothing.
    replies.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return replies;
}

// The placeholder tells a prompt that was never reached from one that was answered with nothing.
std::string firstReplyAfter(const std::string& out, const std::string& prompt) {
  const std::vector<std::string> replies = repliesAfter(out, prompt);
  return replies.empty() ? "<prompt never shown>" : replies.front();
}

// The number of questions on each paper of the account directory; a file that is no whole
// paper fails the test.
std::vector<int> paperSizes(const fs::path& dir) {
  std::vector<int> sizes;
  // With the error code a missing directory does not throw; the loop is skipped and the result is
  // empty, which the tests read as no paper written.
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::vector<std::string> questions;
    const std::string fault =
        test_support::splitPaper(test_support::readFile(it->path()), questions);
    // Does not stop the loop, so a faulty paper is reported and still adds its count to the sizes.
    EXPECT_EQ(fault, "") << it->path();
    sizes.push_back(static_cast<int>(questions.size()));
  }
  return sizes;
}

// isInteger looks at characters, not at the form of a number: a lone minus and 1-2-3 pass, and the
// dialogue has to deal with them later.
TEST(IsIntegerTest, AcceptsOnlyMinusSignsAndDigits) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // The full-width digits are multi-byte UTF-8 and must be refused. The last text is built with
  // length 2, so its NUL byte really is part of the string.
  const std::vector<Case> cases = {
      {"", false},    {"0", true},    {"15", true},    {"-1", true},
      {"-", true},    {"--5", true},  {"1-2-3", true}, {"0010", true},
      {"+10", false}, {"1.5", false}, {"a", false},    {"15a", false},
      {" 15", false}, {"15 ", false}, {"１５", false}, {std::string("1\0", 2), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isInteger(c.text), c.accepted) << "text \"" << c.text << "\"";
  }
}

TEST(ApplicationTest, AnswersEachCommandToken) {
  const std::string paperMade = "试卷生成成功！\n";
  const std::string wrongNumber = "请输入正确的数字！！！\n";
  const std::string invalid = "输入无效，请重新输入\n";
  const std::string refused = "切换失败，请检查您输入的指令与当前试卷难度\n";
  struct Case {
    std::string token;
    std::string reply;
    int paperSize;  // 0 when no paper may be written
  };
  // The bounds 10 and 30 are accepted, 9 and 31 refused. A number is read up to the first
  // character that does not fit, so 10-30 orders 10 questions and -1-5 counts as -1, the logout.
  // Values outside int get the wrong-number reply, while a minus with no digit after it is invalid
  // input. Switching to 小学 is refused because the account already has that level.
  const std::vector<Case> cases = {
      {"15 abc", paperMade, 15},
      {"10", paperMade, 10},
      {"30", paperMade, 30},
      {"10-30", paperMade, 10},
      {"15-3", paperMade, 15},
      {"0010", paperMade, 10},
      {"\n  \n  15", paperMade, 15},
      {"-1", kLoginMenu, 0},
      {"-01", kLoginMenu, 0},
      {"-1-5", kLoginMenu, 0},
      {"9", wrongNumber, 0},
      {"31", wrongNumber, 0},
      {"0", wrongNumber, 0},
      {"-0", wrongNumber, 0},
      {"5-3", wrongNumber, 0},
      {"2147483647", wrongNumber, 0},
      {"2147483648", wrongNumber, 0},
      {"-2147483648", wrongNumber, 0},
      {"-99999999999", wrongNumber, 0},
      {"-", invalid, 0},
      {"--", invalid, 0},
      {"--5", invalid, 0},
      {"+10", invalid, 0},
      {"a", invalid, 0},
      {"1.5", invalid, 0},
      {"１５", invalid, 0},
      {"x切换为小学", invalid, 0},
      {"切换为", refused, 0},
      {"切换为 初中", refused, 0},
      {"切换为小学abc", refused, 0},
      {"切换为未知", refused, 0},
      {"切换为小学", refused, 0},
      {"切换为初中", "您已成功切换难度为初中\n", 0},
      {"切换为高中", "您已成功切换难度为高中\n", 0},
  };
  for (const auto& c : cases) {
    // A new tree for each case, so a paper from an earlier token cannot be counted for this one.
    const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
    test_support::writeFile("users.txt", "小学 张三 123\n");
    // Log in, send the token, log out, quit. When the token itself logs out, the -1 that follows
    // reaches the menu as a choice, and the 0 still ends the run.
    const Transcript t = runDialogue("1\n张三 123\n" + c.token + "\n-1\n0\n");
    EXPECT_EQ(firstReplyAfter(t.out, kCommandPrompt), c.reply) << "token \"" << c.token << "\"";
    const std::vector<int> expectedPapers =
        c.paperSize == 0 ? std::vector<int>{} : std::vector<int>{c.paperSize};
    EXPECT_EQ(paperSizes(kAccountDir), expectedPapers) << "token \"" << c.token << "\"";
    // Written once at login, as the account has no papers yet; no token may add anything to the
    // error stream.
    EXPECT_EQ(t.err, " 该用户目前还未生成过一张试卷 \n") << "token \"" << c.token << "\"";
  }
}

TEST(ApplicationTest, SwitchesAreTestedAgainstTheLevelSwitchedTo) {
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
  test_support::writeFile("users.txt", "小学 张三 123\n");
  // The second switch to 初中 repeats the level just set and must fail, while going back to 小学, the
  // level in the file, must work: the comparison is with the current level.
  const Transcript t = runDialogue(
      "1\n张三 123\n切换为初中\n切换为初中\n切换为小学\n切换为高中\n-1\n1\n张三 123\n-1\n0\n");

  EXPECT_EQ(repliesAfter(t.out, kCommandPrompt),
            (std::vector<std::string>{
                "您已成功切换难度为初中\n", "切换失败，请检查您输入的指令与当前试卷难度\n",
                "您已成功切换难度为小学\n", "您已成功切换难度为高中\n", kLoginMenu, kLoginMenu}));
  // One heading per command prompt: five in the first session, the refused switch repeating 初中,
  // and one after the second login.
  const std::vector<std::string> headings = {"正在为 小学 出题", "正在为 初中 出题",
                                             "正在为 初中 出题", "正在为 小学 出题",
                                             "正在为 高中 出题", "正在为 小学 出题"};
  std::size_t at = 0;
  for (const std::string& heading : headings) {
    // Looking for the separator and the line end as well matches the heading as a whole line.
    at = t.out.find(kSeparator + std::string("\n") + heading + "\n", at);
    ASSERT_NE(at, std::string::npos) << "heading \"" << heading << "\" missing or out of order";
    // Steps past this match, so the second 初中 heading must be found as an occurrence of its own.
    ++at;
  }
  // A new login takes the level from the account file again.
  EXPECT_EQ(repliesAfter(t.out, kCredentialsPrompt),
            (std::vector<std::string>{"欢迎 张三，当前选择为小学出题\n",
                                      "欢迎 张三，当前选择为小学出题\n"}));
}

TEST(ApplicationTest, UnknownLevelMakesNoPaperUntilASwitch) {
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
  test_support::writeFile("users.txt", "大学 张三 123\n");
  // The same order for 15 questions is sent before and after the switch, so the level is the one
  // thing that differs.
  const Transcript t = runDialogue("1\n张三 123\n15\n切换为小学\n15\n-1\n0\n");

  EXPECT_EQ(
      repliesAfter(t.out, kCommandPrompt),
      (std::vector<std::string>{"", "您已成功切换难度为小学\n", "试卷生成成功！\n", kLoginMenu}));
  // One paper and not two: the order given under the unknown level wrote nothing.
  EXPECT_EQ(paperSizes(kAccountDir), std::vector<int>{15});
}

TEST(ApplicationTest, EndOfInputAtAnyPromptEndsTheRunWithOneLineEnd) {
  const std::string choicePrompt = std::string(kSeparator) + "\n在此处输入您的选择：";
  struct Case {
    bool accountFile;
    std::string input;
    std::string lastPrompt;  // the output must end in it and one line end
    int paperSize;           // of the paper the input orders, 0 for none
  };
  // The input is cut off at the menu, the credentials, the command prompt and the pause after a
  // file error. Blank lines at the command prompt are skipped without a new prompt, and a cut at
  // the pause still shows the menu's choice prompt once before the end.
  const std::vector<Case> cases = {
      {true, "", "=== 中小学数学试卷自动生成程序 ===\n" + std::string(kLoginMenu) + choicePrompt,
       0},
      {true, "2\n", "请根据提示输入正确的选项！！！\n" + choicePrompt, 0},
      {true, "1\n", kCredentialsPrompt, 0},
      {true, "1", kCredentialsPrompt, 0},
      {true, "1\n张三 123\n", kCommandPrompt, 0},
      {true, "1\n张三 123\n  \n\n", kCommandPrompt, 0},
      // A last line without a line end is still acted on.
      {true, "1\n张三 123\n15", std::string("试卷生成成功！\n") + kSeparator, 15},
      {true, "1\n张三 123\n-1\n", kLoginMenu + choicePrompt, 0},
      {false, "1\n张三 123\n", "请按回车键继续. . ." + choicePrompt, 0},
      {false, "1\n张三 123\n\n", "请按回车键继续. . ." + choicePrompt, 0},
  };
  for (const auto& c : cases) {
    const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
    if (c.accountFile) {
      test_support::writeFile("users.txt", "小学 张三 123\n");
    }
    const Transcript t = runDialogue(c.input);
    // The tail for the failure messages, at most 300 bytes; shorter output is taken whole, as the
    // subtraction would wrap below zero.
    const std::string tail = t.out.substr(t.out.size() > 300 ? t.out.size() - 300 : 0);
    // Where a paper is made, the expected text lies inside the output: the session goes on to
    // another command prompt and meets the end of input there.
    if (c.paperSize != 0) {
      EXPECT_NE(t.out.find(c.lastPrompt), std::string::npos) << "input \"" << c.input << "\"";
      EXPECT_TRUE(test_support::endsWith(t.out, std::string(kCommandPrompt) + "\n"))
          << "input \"" << c.input << "\" output ends:\n"
          << tail;
    } else {
      EXPECT_TRUE(test_support::endsWith(t.out, c.lastPrompt + "\n"))
          << "input \"" << c.input << "\" output ends:\n"
          << tail;
    }
    const std::vector<int> expectedPapers =
        c.paperSize == 0 ? std::vector<int>{} : std::vector<int>{c.paperSize};
    EXPECT_EQ(paperSizes(kAccountDir), expectedPapers) << "input \"" << c.input << "\"";
  }
}

TEST(ApplicationTest, AnswersEachLoginAttempt) {
  // Made with the Argon2 reference tool, as in PasswordHashTest.cpp.
  const std::string kHashOfCorrectHorse =
      "$argon2id$v=19$m=19456,t=2,p=1$bWF0aHBhcGVyLXNhbHQxNg$"
      "SJd/QsVAQub3EKdSetRIECHuk67UgsMRWsWOAta1JU0";
  const std::string kHashOfPassword =
      "$argon2id$v=19$m=65536,t=2,p=4$c29tZXNhbHQ$F1jG2CV3/Nr+yRuIsPKw0J9r4s7cJHBU";
  // The login of an account without papers puts this on the error stream, so its presence also
  // shows that a login got through.
  const std::string noPaperYet = " 该用户目前还未生成过一张试卷 \n";
  const std::string rejected = "账号或者密码错误！\n";
  const std::string primary = "欢迎 张三，当前选择为小学出题\n";
  // An unknown level does not stop the login; the notice comes on the normal output, ahead of the
  // welcome.
  const std::string unknown = "There is unknown grade.\n欢迎 张三，当前选择为未知出题\n";
  struct Case {
    bool accountFile;
    std::string accounts;
    std::string typed;
    std::string reply;
    std::string err;
  };
  // Two blanks between the fields are rejected even with no account file and leave the error
  // stream empty, so the typed line is checked before the file is opened. One trailing blank or
  // carriage return is tolerated on either side, two blanks are not. A line counts when name and
  // password both match, so a wrong password higher up does not hide a later line. A byte order
  // mark becomes part of the first level name and makes it unknown.
  const std::vector<Case> cases = {
      {false, "", "张三 123", "文件连接出错，请等待技术人员修复...\n请按回车键继续. . .",
       "Unable to open file users.txt"},
      {false, "", "张三  123", rejected, ""},
      {false, "", "", rejected, ""},
      {true, "小学 张三 123\n", "张三 123", primary, noPaperYet},
      {true, "小学 张三 123\n", "张三 123 ", primary, noPaperYet},
      {true, "小学 张三 123\n", "张三 123\r", primary, noPaperYet},
      {true, "小学 张三 123\n", "张三 123  ", rejected, ""},
      {true, "小学 张三 123\n", " 张三 123", rejected, ""},
      {true, "小学 张三 123\n", "张三  123", rejected, ""},
      {true, "小学 张三 123\n", "张三 1234", rejected, ""},
      {true, "小学 张三 123\n", "", rejected, ""},
      {true, "小学 Tom abc\n", "tom abc", rejected, ""},
      {true, "小学 Tom abc\n", "Tom ABC", rejected, ""},
      {true, "小学 Tom abc\n", "Tom abc", "欢迎 Tom，当前选择为小学出题\n", noPaperYet},
      {true, "小学 张三 wrong\n初中 张三 123\n", "张三 123", "欢迎 张三，当前选择为初中出题\n",
       noPaperYet},
      {true, "高中 张三 123\n初中 张三 123\n", "张三 123", "欢迎 张三，当前选择为高中出题\n",
       noPaperYet},
      {true, "小学 张三 123  \n", "张三 123", rejected, ""},
      {true, "小学 张三 123 \n", "张三 123", primary, noPaperYet},
      {true, "\xEF\xBB\xBF小学 张三 123\n", "张三 123", unknown, noPaperYet},
      {true, "大学 张三 123\n", "张三 123", unknown, noPaperYet},
      {true, "小学 张三 123\r\n初中 李四 456\r\n", "张三 123", primary, noPaperYet},
      {true, "小学 张三 123\r\n初中 李四 456\r\n", "李四 456", "欢迎 李四，当前选择为初中出题\n",
       noPaperYet},
      {true, "初中 李四 456\n小学 张三 123", "张三 123", primary, noPaperYet},
      {true, "小学  pw\n", " pw", "欢迎 ，当前选择为小学出题\n", noPaperYet},
      // A hash field on many lines is hashed once an attempt, and the first line from the top
      // that opens still wins: the upper field of another password, then the same field twice.
      {true,
       "小学 张三 " + kHashOfCorrectHorse + "\n高中 张三 " + kHashOfPassword + "\n初中 张三 " +
           kHashOfPassword + "\n",
       "张三 password", "欢迎 张三，当前选择为高中出题\n", noPaperYet},
      {true, "初中 张三 " + kHashOfCorrectHorse + "\n初中 张三 " + kHashOfCorrectHorse + "\n",
       "张三 password", rejected, ""},
  };
  for (const auto& c : cases) {
    const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
    if (c.accountFile) {
      test_support::writeFile("users.txt", c.accounts);
    }
    // After a rejected login the -1 is read at the menu instead of at the command prompt, and the
    // 0 ends the run either way.
    const Transcript t = runDialogue("1\n" + c.typed + "\n-1\n0\n");
    // The reply stops at the separator, which follows the pause text directly; that is why the
    // file error's expected reply has no line end.
    EXPECT_EQ(firstReplyAfter(t.out, kCredentialsPrompt), c.reply)
        << "accounts \"" << c.accounts << "\" typed \"" << c.typed << "\"";
    EXPECT_EQ(t.err, c.err) << "accounts \"" << c.accounts << "\" typed \"" << c.typed << "\"";
  }
}

}  // namespace
