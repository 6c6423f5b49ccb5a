// The command-line options of the real executable: what each writes to which stream, and the
// exit status. Standard input is empty, so a run that wrongly starts the dialogue shows its
// banner on standard output.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchTree.h"

namespace {

// Each argument in single quotes, so that an empty one shows in a failure message.
std::string joined(const std::vector<std::string>& arguments) {
  // Every argument brings its own leading blank, so the result can follow a program name or a
  // label directly.
  std::string text;
  for (const std::string& argument : arguments) {
    text += " '" + argument + "'";
  }
  return text;
}

// Runs mathpaper with `arguments` in `directory`, with `input` on stdin.
test_support::ProcessOutcome runIn(const std::filesystem::path& directory,
                                   const std::vector<std::string>& arguments,
                                   const std::string& input) {
  // The executable comes first, as the command to start; the arguments follow in their given
  // order, empty ones included.
  std::vector<std::string> command = {MATHPAPER_EXECUTABLE};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // The last argument is the time limit in seconds, so a run that hangs on a prompt cannot stall
  // the suite.
  return test_support::runProcess(command, directory, input, 10);
}

// Runs mathpaper with `arguments` in a fresh empty working directory, stdin at end of file.
test_support::ProcessOutcome run(const std::vector<std::string>& arguments) {
  // The directory must outlive the child process; it goes only after runIn has returned the
  // outcome.
  const test_support::ScratchTree directory(test_support::ScratchTree::Layout::kEmpty,
                                            "mathpaper-cli-");
  return runIn(directory.root(), arguments, "");
}

// An empty `part` is found in any text, so callers have to pass something that can be missing.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The parameter is the spelling of the help option, so both spellings must meet the same
// expectations.
class HelpTest : public testing::TestWithParam<std::string> {};

TEST_P(HelpTest, PrintsUsageInBothLanguagesAndExitsZero) {
  const test_support::ProcessOutcome outcome = run({GetParam()});
  EXPECT_EQ(outcome.status, 0) << outcome.ending;
  // rfind with position 0 can match only at the start, so this demands that the usage line comes
  // first, with no banner before it.
  EXPECT_EQ(outcome.output.rfind("用法 Usage: mathpaper", 0), 0U) << outcome.output;
  // The last four parts are rows of the exit status table. Their line end and blanks keep a digit
  // elsewhere in the text from passing for a row.
  for (const char* part :
       {"users.txt", "../paper/", "--version", "显示版本", "工作目录", "--hash-password",
        "--check-users", "--wait", "mathpaper --hash-password [--wait]", "退出状态 Exit status",
        "\n  0  ", "\n  1  ", "\n  2  ", "\n  255  "}) {
    EXPECT_TRUE(contains(outcome.output, part)) << "missing " << part << " in\n" << outcome.output;
  }
  EXPECT_EQ(outcome.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Options, HelpTest, testing::Values("--help", "-h"));

TEST(VersionTest, PrintsTheProjectVersionAndExitsZero) {
  const test_support::ProcessOutcome outcome = run({"--version"});
  EXPECT_EQ(outcome.status, 0) << outcome.ending;
  // The whole output is compared, so an extra line or a missing line end fails too.
  EXPECT_EQ(outcome.output, std::string("mathpaper ") + MATHPAPER_VERSION + "\n");
  EXPECT_EQ(outcome.errors, "");
}

// A command line that the program must refuse, with the argument it must blame.
struct WrongLine {
  std::vector<std::string> arguments;
  std::string named;  // the argument the message must name
};

// GoogleTest prints a parameter through this operator; without it a failing case would show as raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const WrongLine& line) {
  return out << "mathpaper" << joined(line.arguments);
}

// Runs one refused command line per parameter, so each reports its failure separately.
class WrongArgumentTest : public testing::TestWithParam<WrongLine> {};

// Nothing may reach standard output, even when a valid option such as --help comes before the
// wrong argument.
TEST_P(WrongArgumentTest, NamesItOnOneStderrLineAndExitsTwo) {
  const WrongLine& line = GetParam();
  const test_support::ProcessOutcome outcome = run(line.arguments);
  const std::string where = "arguments:" + joined(line.arguments);
  EXPECT_EQ(outcome.status, 2) << where << " " << outcome.ending;
  EXPECT_EQ(outcome.output, "") << where;
  // The quotes matter for the empty argument: it is looked for as '', whereas a bare empty string
  // would be found in any message.
  EXPECT_TRUE(contains(outcome.errors, "'" + line.named + "'")) << where << "\n" << outcome.errors;
  EXPECT_TRUE(contains(outcome.errors, "mathpaper --help")) << where << "\n" << outcome.errors;
  // The first line end must be the last character, which means exactly one line. Empty text would
  // also pass, as npos equals 0 - 1 in size_t, but the two checks above fail on it.
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << where << "\n"
                                                                  << outcome.errors;
}

// The blamed argument is the one that does not fit, not simply the first. With --check-users a b
// it is b, because a is taken as the file to check. An option after --check-users is never taken
// as a file name, a second --wait is one too many, and --version=2 is named whole rather than cut
// at the equals sign.
INSTANTIATE_TEST_SUITE_P(
    Options, WrongArgumentTest,
    testing::Values(WrongLine{{"--bogus"}, "--bogus"}, WrongLine{{"-x"}, "-x"},
                    WrongLine{{"users.txt"}, "users.txt"}, WrongLine{{""}, ""},
                    WrongLine{{"--version=2"}, "--version=2"},
                    WrongLine{{"--help", "--verbose"}, "--verbose"},
                    WrongLine{{"--version", "-"}, "-"}, WrongLine{{"--wait"}, "--wait"},
                    WrongLine{{"--hash-password", "x"}, "x"},
                    WrongLine{{"--check-users", "a", "b"}, "b"},
                    WrongLine{{"--check-users", "--bogus"}, "--bogus"},
                    WrongLine{{"--check-users", "--wait", "--wait"}, "--wait"},
                    WrongLine{{"--check-users", "--version"}, "--version"},
                    WrongLine{{"--check-users", "--hash-password"}, "--hash-password"}));

// A working directory of its own for each test, removed after it.
class AccountOptionsTest : public testing::Test {
 protected:
  // Writes the bytes as given, so a test chooses its own line ends and encoding.
  void writeUsers(const std::string& content) const {
    test_support::writeFile(directory / "users.txt", content);
  }

  // Must stay declared before `directory`: members are initialised in order of declaration, and
  // `directory` is read from this one.
  const test_support::ScratchTree tree{test_support::ScratchTree::Layout::kEmpty, "mathpaper-cli-"};
  const std::filesystem::path directory = tree.root();
};

// Takes the field through its whole use: hash a password, put the field into users.txt, log in
// against it, then have the file checked.
TEST_F(AccountOptionsTest, HashPasswordPrintsAFieldThatLogsInWithThePasswordOnly) {
  const test_support::ProcessOutcome hashed = runIn(directory, {"--hash-password"}, "horse\n");
  // The later steps build on this output, so a failure here ends the test instead of causing
  // misleading ones.
  ASSERT_EQ(hashed.status, 0) << hashed.ending << hashed.errors;
  // Pins the algorithm, its version and the cost parameters. The salt and hash that follow are not
  // compared. A change of the costs has to be made here and in the --wait test below.
  const std::string prefix = "$argon2id$v=19$m=19456,t=2,p=1$";
  ASSERT_EQ(hashed.output.rfind(prefix, 0), 0U) << hashed.output;
  // One line only, so cutting off its last character leaves exactly the field.
  ASSERT_EQ(hashed.output.find('\n'), hashed.output.size() - 1) << hashed.output;
  const std::string field = hashed.output.substr(0, hashed.output.size() - 1);

  writeUsers("小学 张三 " + field + "\n");
  // Three logins in one run: the password in the wrong case, the stored field itself as the
  // password, and the right password. The second shows that knowing the file's content is not
  // enough to log in. Then -1 logs out and 0 leaves the program.
  const test_support::ProcessOutcome login =
      runIn(directory, {}, "1\n张三 Horse\n1\n张三 " + field + "\n1\n张三 horse\n-1\n0\n");
  EXPECT_EQ(login.status, 0) << login.ending;
  const std::string refused = "账号或者密码错误！";
  const std::size_t first = login.output.find(refused);
  ASSERT_NE(first, std::string::npos) << login.output;
  // Searching on from just past the first refusal demands a second one, so both wrong attempts
  // were turned down.
  EXPECT_NE(login.output.find(refused, first + 1), std::string::npos) << login.output;
  EXPECT_TRUE(contains(login.output, "欢迎 张三，当前选择为小学出题")) << login.output;

  const test_support::ProcessOutcome check = runIn(directory, {"--check-users"}, "");
  EXPECT_EQ(check.status, 0) << check.output << check.errors;
  // The report must not speak of a plain-text password (明文) for a hashed one.
  EXPECT_FALSE(contains(check.output, "明文")) << check.output;
}

// Login reads the account and the password from one line, separated by a blank, so a password that
// is empty or holds a blank could never be entered there.
TEST_F(AccountOptionsTest, HashPasswordRefusesWhatCannotBeTypedAtLogin) {
  // No line at all, an empty line, and a password with a blank inside.
  for (const char* input : {"", "\n", "two words\n"}) {
    const test_support::ProcessOutcome outcome = runIn(directory, {"--hash-password"}, input);
    EXPECT_EQ(outcome.status, 1) << "input \"" << input << "\"";
    // Nothing on standard output, so a redirected refusal cannot be mistaken for a field.
    EXPECT_EQ(outcome.output, "") << "input \"" << input << "\"";
    EXPECT_TRUE(contains(outcome.errors, "mathpaper: ")) << outcome.errors;
  }
}

// The file is named on the command line here, while the working directory holds no users.txt. A
// change to the sample's number of lines needs the new counts below.
TEST_F(AccountOptionsTest, CheckUsersPassesTheSampleFile) {
  const test_support::ProcessOutcome outcome =
      runIn(directory, {"--check-users", MATHPAPER_SAMPLE_USERS}, "");
  EXPECT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
  EXPECT_TRUE(contains(outcome.output, "共 4 行：4 个账号没有问题，0 处问题")) << outcome.output;
  EXPECT_EQ(outcome.errors, "");
}

TEST_F(AccountOptionsTest, CheckUsersReadsUsersTxtByDefaultAndChangesNothing) {
  const std::string content = "小学 张三 123\r\n初中  李四 456\r\n";
  writeUsers(content);
  const test_support::ProcessOutcome outcome = runIn(directory, {"--check-users"}, "");
  EXPECT_EQ(outcome.status, 1) << outcome.output << outcome.errors;
  EXPECT_TRUE(contains(outcome.output, "检查账号文件 users.txt")) << outcome.output;
  EXPECT_TRUE(contains(outcome.output, "第 2 行：有两个空格连在一起")) << outcome.output;
  // Cuts out the last line. The search for a line end starts one character before the final one,
  // so it finds the end of the line before: for "a\nb\n" it starts at index 2, finds index 1 and
  // leaves "b\n".
  const std::string last =
      outcome.output.substr(outcome.output.rfind('\n', outcome.output.size() - 2) + 1);
  // The summary counts lines, sound accounts and problems separately: two lines, one sound account
  // and two problems.
  EXPECT_EQ(last.rfind("共 2 行：1 个账号没有问题，2 处问题", 0), 0U) << outcome.output;
  // Compared with the CR LF line ends, so even a rewrite that only normalised them would fail.
  EXPECT_EQ(test_support::readFile(directory / "users.txt"), content);
  // One entry means users.txt alone: the check left no other file or directory beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                          std::filesystem::directory_iterator()),
            1);
}

// The directory is left empty. The report stream must stay empty as well, so that a missing file
// does not look like a report.
TEST_F(AccountOptionsTest, CheckUsersTellsAMissingFileOnStandardError) {
  const test_support::ProcessOutcome outcome = runIn(directory, {"--check-users"}, "");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, "");
  EXPECT_TRUE(contains(outcome.errors, "找不到账号文件 users.txt")) << outcome.errors;
}

TEST_F(AccountOptionsTest, CheckUsersWithWaitKeepsTheReportUntilEnter) {
  writeUsers("小学 张三 123\n");
  // The single line end stands for the Enter key that closes the window.
  const test_support::ProcessOutcome outcome = runIn(directory, {"--check-users", "--wait"}, "\n");
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  const std::string prompt = "按回车键关闭窗口。";
  // The last prompt starts exactly its own length before the end, so nothing is printed after it,
  // not even a line end.
  EXPECT_EQ(outcome.output.size() - outcome.output.rfind(prompt), prompt.size()) << outcome.output;
}

TEST_F(AccountOptionsTest, HashPasswordWithWaitKeepsTheWindowUntilEnterOnStandardError) {
  // Both orders must work, so --wait may also come before the option it belongs to.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--hash-password", "--wait"},
        std::vector<std::string>{"--wait", "--hash-password"}}) {
    // The first line is the password, the empty second one the Enter that the prompt waits for.
    const test_support::ProcessOutcome outcome = runIn(directory, arguments, "horse\n\n");
    EXPECT_EQ(outcome.status, 0) << joined(arguments) << outcome.ending << outcome.errors;
    // Standard output holds the field alone, ready to be copied or redirected.
    EXPECT_EQ(outcome.output.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0U) << outcome.output;
    EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << outcome.output;
    // An exact match: the prompt is all that goes to standard error when hashing succeeds.
    EXPECT_EQ(outcome.errors, "按回车键关闭窗口。") << joined(arguments);
  }
  // With no password the run fails but still prompts, so that a person can read the reason before
  // the window closes.
  const test_support::ProcessOutcome refused = runIn(directory, {"--hash-password", "--wait"}, "");
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(contains(refused.errors, "没有读到密码")) << refused.errors;
  // The prompt must come last, after the error message.
  EXPECT_EQ(refused.errors.substr(refused.errors.size() - std::string("按回车键关闭窗口。").size()),
            "按回车键关闭窗口。")
      << refused.errors;
}

// Also run behind --version, an option that is valid by itself but does not go with --wait.
TEST(WaitTest, AloneSaysWhichOptionsItGoesWith) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--wait"}, std::vector<std::string>{"--version", "--wait"}}) {
    const test_support::ProcessOutcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 2) << joined(arguments);
    EXPECT_EQ(outcome.output, "");
    EXPECT_TRUE(contains(outcome.errors, "'--wait' 只能与 --hash-password 或 --check-users 一起用"))
        << joined(arguments) << "\n"
        << outcome.errors;
    // The special message replaces the general one, since --wait is a known option that is merely
    // in the wrong place.
    EXPECT_FALSE(contains(outcome.errors, "unknown argument")) << outcome.errors;
  }
}

// The check's verdict on each line of a GBK file is what the login then does with it: the
// program logs in or refuses as the report says.
TEST_F(AccountOptionsTest, CheckUsersSaysOfAGbkFileWhatTheLoginDoes) {
  // 小学 张三 123, 小学 teacher abc and 初中 teacher2 老师, saved by Notepad as ANSI (GBK).
  writeUsers(
      "\xD0\xA1\xD1\xA7 \xD5\xC5\xC8\xFD 123\r\n"
      "\xD0\xA1\xD1\xA7 teacher abc\r\n"
      "\xB3\xF5\xD6\xD0 teacher2 \xC0\xCF\xCA\xA6\r\n");
  const test_support::ProcessOutcome check = runIn(directory, {"--check-users"}, "");
  EXPECT_EQ(check.status, 1);
  for (const char* verdict :
       {"第 1 行：账号“张三”含有 GBK（ANSI）编码的中文：登录时输入的字是 UTF-8，与这些字节对不上，"
        "这一行的账号无法登录。",
        "第 2 行：学段是 GBK（ANSI）编码的“小学”，程序认不出：账号能登录，但学段是“未知”",
        "第 3 行：密码含有 GBK（ANSI）编码的中文：登录时输入的字是 UTF-8，与这些字节对不上，"
        "这一行的账号无法登录。"}) {
    EXPECT_TRUE(contains(check.output, verdict)) << verdict << "\n" << check.output;
  }
  // The report shows the GBK text as characters, not as \x escapes of its bytes.
  EXPECT_FALSE(contains(check.output, "\\x")) << check.output;

  const std::string refused = "账号或者密码错误！";
  const test_support::ProcessOutcome chinese =
      runIn(directory, {}, "1\n张三 123\n1\nteacher2 老师\n0\n");
  const std::size_t first = chinese.output.find(refused);
  ASSERT_NE(first, std::string::npos) << chinese.output;
  EXPECT_NE(chinese.output.find(refused, first + 1), std::string::npos) << chinese.output;
  EXPECT_FALSE(contains(chinese.output, "欢迎")) << chinese.output;
  const test_support::ProcessOutcome ascii = runIn(directory, {}, "1\nteacher abc\n-1\n0\n");
  EXPECT_TRUE(contains(ascii.output, "欢迎 teacher，当前选择为未知出题")) << ascii.output;
}

}  // namespace
