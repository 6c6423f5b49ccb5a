/*
 * Builds account files as raw bytes, has the checker read them, and looks for fixed Chinese
 * phrases in its report. The largest suite crosses a table of files with four encodings and two
 * line ends, writes each to disk and goes through UsersFileCheck::run, so the exit status and both
 * streams are checked too. Most other tests hand the bytes straight to a UsersFileCheck and read
 * report() and clean(). The expected phrases are the checker's own wording, so a change of wording
 * there has to be made here as well.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "FileUtil.h"
#include "ScratchTree.h"
#include "accounts/UsersFileCheck.h"
#include "gtest/gtest.h"
#include "unicode/Utf16.h"

namespace {

using accounts::UsersFileCheck;

// How Notepad may have saved the file.
enum class Encoding { kUtf8, kUtf8WithMark, kGbk, kUtf16WithMark };

// Used both in failure messages and, through caseName, in the names of the tests, so two encodings
// must not share a name.
const char* nameOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf8WithMark:
      return "UTF-8 with BOM";
    case Encoding::kGbk:
      return "GBK";
    case Encoding::kUtf16WithMark:
      return "UTF-16LE with BOM";
  }
  // Reached only with a value outside the enumerators. The switch has no default, so that a
  // compiler can warn when a new encoding is not handled.
  return "?";
}

// The GBK bytes of the Chinese characters the cases use (from Python's gbk codec).
const std::map<std::string, std::string> kGbk = {
    {"小", "\xD0\xA1"}, {"学", "\xD1\xA7"}, {"初", "\xB3\xF5"}, {"中", "\xD6\xD0"},
    {"高", "\xB8\xDF"}, {"张", "\xD5\xC5"}, {"三", "\xC8\xFD"}, {"李", "\xC0\xEE"},
    {"四", "\xCB\xC4"}, {"刘", "\xC1\xF5"}, {"老", "\xC0\xCF"}, {"师", "\xCA\xA6"},
    {"陈", "\xB3\xC2"}, {"大", "\xB4\xF3"}, {"　", "\xA1\xA1"}, {"赵", "\xD5\xD4"}};

// ASCII bytes are copied one by one, as they are the same in GBK. Anything else is taken as a
// character of three UTF-8 bytes and looked up in kGbk: "小" (E5 B0 8F) becomes D0 A1. A character
// without an entry becomes a single "?", so a new case with new characters needs new entries to
// keep its Chinese in GBK.
std::string toGbk(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    const auto found = kGbk.find(utf8.substr(i, 3));
    out += found == kGbk.end() ? "?" : found->second;
    // Holds only for characters of three UTF-8 bytes, such as common Chinese ones and the
    // full-width space. One of two or four bytes, "²" for example, would put the loop out of step
    // with the text.
    i += 3;
  }
  return out;
}

std::string toUtf16WithMark(const std::string& utf8) {
  unicode::Utf8ToUtf16 converter;
  std::u16string units;
  converter.convert(utf8, units);
  converter.finish(units);
  std::string out = "\xFF\xFE";
  // The units are split by hand, low byte first, so the file is little endian on any machine: "小",
  // U+5C0F, is written as 0F 5C after the mark FF FE.
  for (const char16_t unit : units) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

// `lines` joined, each ended by `lineEnd`, in `encoding`.
std::string fileBytes(const std::vector<std::string>& lines, const std::string& lineEnd,
                      Encoding encoding) {
  // The lines are joined before they are encoded, so that in UTF-16 the line ends become two-byte
  // units too. The last line gets its end as well; that way the number of lines in the file is
  // lines.size(), which the test compares with the report's summary.
  std::string text;
  for (const std::string& line : lines) {
    text += line + lineEnd;
  }
  switch (encoding) {
    case Encoding::kUtf8:
      return text;
    case Encoding::kUtf8WithMark:
      return "\xEF\xBB\xBF" + text;
    case Encoding::kGbk:
      return toGbk(text);
    case Encoding::kUtf16WithMark:
      return toUtf16WithMark(text);
  }
  return text;
}

// Looked for in both UTF-8 forms of the file. In GBK, `inGbk` decides if the file has Chinese in
// it, and in UTF-16 no finding of this kind is looked for, as the test returns before that.
struct Expected {
  std::string finding;  // a part of the report, "第 N 行：..." for a line
  bool inGbk;           // also found when the file is in GBK (it is no matter of Chinese text)
};

// `clean` is the verdict for plain UTF-8 only. It can go with findings: those marked （提示） are
// hints and leave the status at 0, as with one name under two passwords. With no findings at all,
// as for the hashed password, the summary, the status and the absence of a whole-file encoding
// message are still checked.
struct AccountFile {
  const char* name;
  std::vector<std::string> lines;
  std::vector<Expected> findings;
  bool clean;  // in UTF-8
};

// GoogleTest prints a parameter with this operator when it finds one in the parameter's namespace,
// so that a failing test shows the name of the file and not its contents as bytes.
std::ostream& operator<<(std::ostream& out, const AccountFile& file) {
  return out << file.name;
}

// The item counts come from splitting at single spaces. "小学\t张三 123" has one space and so 2 items,
// the tab staying inside the first; "小学 张三  123" has three spaces and so 4 items, one of them
// empty. A shared folder is a problem when two different names lead to the same one, as 刘老师 and
// 陈老师 both do to useruseruser; folders that differ in case only, Tom and tom, get a hint.
const std::vector<AccountFile> kFiles = {
    {"sample",
     {"小学 张三 123", "初中 李四 456", "高中 王五 789", "小学 teacher abc"},
     {{"第 1 行：（提示）密码是明文。", false}, {"有 4 个明文密码", true}},
     true},
    {"tab", {"小学\t张三 123"}, {{"第 1 行：含有制表符（Tab）", true}, {"分成 2 项", true}}, false},
    {"two spaces",
     {"初中 李四 456", "小学 张三  123"},
     {{"第 2 行：有两个空格连在一起", true}, {"第 2 行：分成 4 项", true}},
     false},
    {"space at the start", {" 小学 张三 123"}, {{"第 1 行：行首有空格", true}}, false},
    {"full-width space", {"小学　张三 123"}, {{"第 1 行：含有全角空格", false}}, false},
    {"too few fields", {"小学 张三"}, {{"第 1 行：分成 2 项，应为 3 项", true}}, false},
    {"too many fields", {"小学 张三 123 456"}, {{"第 1 行：分成 4 项，应为 3 项", true}}, false},
    {"unknown level word",
     {"大学 张三 123"},
     {{"第 1 行：学段“大学”不是 小学、初中、高中", false}},
     false},
    {"same name and password twice",
     {"小学 张三 123", "高中 张三 123"},
     {{"第 2 行：账号和密码与第 1 行相同：登录时总是用上面那一行，学段是“小学”", false}},
     false},
    {"same name, other password",
     {"小学 张三 123", "高中 张三 456"},
     {{"第 2 行：（提示）账号“张三”在第 1 行也有，密码不同：两行共用试卷文件夹 ../paper/zhangsan/",
       false}},
     true},
    {"names sharing a folder",
     {"小学 刘老师 1", "初中 陈老师 2"},
     {{"第 2 行：账号“陈老师”与第 1 行的账号“刘老师”共用试卷文件夹 ../paper/useruseruser/", false}},
     false},
    {"ASCII name and Chinese name sharing a folder",
     {"小学 李四 1", "初中 lisi 2"},
     {{"第 2 行：账号“lisi”与第 1 行的账号“李四”共用试卷文件夹 ../paper/lisi/", false}},
     false},
    {"names whose folders differ in case only",
     {"小学 Tom 1", "初中 tom 2"},
     {{"第 2 行：（提示）账号“tom”的试卷文件夹 ../paper/tom/ 与第 1 行的 ../paper/Tom/ 只差大小写",
       true}},
     true},
    {"hash that does not parse",
     {"小学 teacher $argon2id$v=19$m=19456,t=2,p=1$abc"},
     {{"第 1 行：密码项以 $argon2id$ 开头，却不是程序认得的哈希", true}},
     false},
    {"hashed password",
     {"小学 teacher $argon2id$v=19$m=19456,t=2,p=1$bWF0aHBhcGVyLXNhbHQxNg$"
      "SJd/QsVAQub3EKdSetRIECHuk67UgsMRWsWOAta1JU0"},
     {},
     true},
    {"plain password starting with a dollar",
     {"小学 teacher $abc"},
     {{"（提示）密码是明文", true}},
     true},
    {"empty lines", {"", "小学 teacher abc", ""}, {{"第 1 行：（提示）空行", true}}, true},
};

// `text` with the "/" of the paper folders as this system's separator, which the report uses.
std::string withSystemSeparator(std::string text) {
  // Every "/" is replaced, so a finding passed here may hold one only as a path separator. The
  // cast is for Windows, where preferred_separator is a wide character.
  std::replace(text.begin(), text.end(), '/',
               static_cast<char>(std::filesystem::path::preferred_separator));
  return text;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool hasNonAscii(const std::string& text) {
  // Without the cast, a char that is signed would be negative for such bytes and never reach 0x80.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Each file as Notepad saves it, with either line end, checked as the program reads it.
class UsersFileCheckTest
    : public testing::TestWithParam<std::tuple<AccountFile, Encoding, const char*>> {};

// Writes one file of the table in one encoding with one line end, runs the checker on it, and
// checks in three steps: what holds for any file, what the encoding alone must bring about, and
// last the findings of the table.
TEST_P(UsersFileCheckTest, NamesEachProblemWithItsLine) {
  const AccountFile& file = std::get<0>(GetParam());
  const Encoding encoding = std::get<1>(GetParam());
  const char* const lineEnd = std::get<2>(GetParam());
  // Not used again by name, but it has to exist before the file is written and until the test
  // ends, since "users.txt" is a relative path.
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
  test_support::writeFile("users.txt", fileBytes(file.lines, lineEnd, encoding));
  std::ostringstream out;
  std::ostringstream err;
  const int status = UsersFileCheck::run("users.txt", "users.txt", out, err);
  const std::string report = out.str();
  const std::string where = std::string(file.name) + " in " + nameOf(encoding) +
                            (std::string(lineEnd) == "\r\n" ? " with CRLF" : " with LF") + ":\n" +
                            report;
  EXPECT_EQ(err.str(), "") << where;
  // An ASSERT, because the next line calls back(), which is undefined on an empty string.
  ASSERT_FALSE(report.empty()) << where;
  EXPECT_EQ(report.back(), '\n') << where;
  // Takes the last line. The search starts at size - 2 to pass over the newline that ends the
  // report: in "a\nb\n" it starts at "b", finds index 1 and leaves "b\n". For a report of one line
  // rfind gives npos, and npos + 1 wraps to 0, so the whole report is taken.
  const std::string summary = report.substr(report.rfind('\n', report.size() - 2) + 1);
  // The lines as Notepad shows them, whatever the encoding.
  EXPECT_EQ(summary.rfind("共 " + std::to_string(file.lines.size()) + " 行：", 0), 0U) << where;

  // A file of ASCII alone has the same bytes in GBK as in UTF-8, so only one with Chinese in it
  // can be expected to bring up its encoding.
  const bool hasChinese = std::any_of(file.lines.begin(), file.lines.end(), hasNonAscii);
  switch (encoding) {
    case Encoding::kUtf16WithMark:
      EXPECT_NE(report.find("整个文件：文件是 UTF-16 编码（记事本中叫“Unicode”）"),
                std::string::npos)
          << where;
      EXPECT_NE(report.find("另存为"), std::string::npos) << where;
      EXPECT_EQ(status, 1) << where;
      // Only the message on the whole file, the advice to save it anew and the status are expected
      // here; the findings of the table are left unchecked for UTF-16.
      return;
    case Encoding::kGbk:
      if (hasChinese) {
        // A file whose only Chinese is a level word may be valid UTF-8 all the same ("小学" in
        // GBK is), so the encoding is named at the line then.
        EXPECT_NE(report.find("GBK"), std::string::npos) << where;
        EXPECT_NE(report.find("“编码”选“UTF-8”"), std::string::npos) << where;
        EXPECT_EQ(status, 1) << where;
      }
      break;
    case Encoding::kUtf8WithMark:
      // The mark spoils the level word of the first line. Where that line is empty, as in the
      // "empty lines" file, there is no level word to spoil, so neither the message nor the status
      // is expected.
      if (!file.lines.front().empty()) {
        EXPECT_NE(
            report.find("第 1 行：文件以 BOM（字节顺序标记）开头：这一行的学段读不出来，账号登录后"
                        "学段是“未知”"),
            std::string::npos)
            << where;
        EXPECT_EQ(status, 1) << where;
      }
      break;
    case Encoding::kUtf8:
      EXPECT_EQ(status, file.clean ? 0 : 1) << where;
      // The start of a message on the encoding of the whole file, like the one expected for UTF-16
      // above. Plain UTF-8 must not bring it up, even when the file has other problems.
      EXPECT_EQ(report.find("整个文件：文件"), std::string::npos) << where;
      break;
  }
  for (const Expected& expected : file.findings) {
    // In GBK the Chinese names and level words are other bytes, so findings that rest on them are
    // passed over. Those on tabs, spaces, item counts or hash fields stay: "tab" is checked in
    // full, "full-width space" is not.
    if (encoding == Encoding::kGbk && hasChinese && !expected.inGbk) {
      continue;
    }
    EXPECT_TRUE(contains(report, withSystemSeparator(expected.finding)))
        << "missing \"" << expected.finding << "\" for " << where;
  }
}

// "tab_in_GBK_with_CRLF".
std::string caseName(
    const testing::TestParamInfo<std::tuple<AccountFile, Encoding, const char*>>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + " in " +
                     nameOf(std::get<1>(info.param)) +
                     (std::string(std::get<2>(info.param)) == "\n" ? " with LF" : " with CRLF");
  // GoogleTest takes only letters, digits and underscores in a test's name and wants each name
  // once. "UTF-8 with BOM" becomes "UTF_8_with_BOM"; names of files that differ only in
  // punctuation would collide here.
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      c = '_';
    }
  }
  return name;
}

// Each file of the table gives 4 × 2 = 8 tests, so one new row covers every encoding and line end.
INSTANTIATE_TEST_SUITE_P(NotepadFiles, UsersFileCheckTest,
                         testing::Combine(testing::ValuesIn(kFiles),
                                          testing::Values(Encoding::kUtf8, Encoding::kUtf8WithMark,
                                                          Encoding::kGbk, Encoding::kUtf16WithMark),
                                          testing::Values("\n", "\r\n")),
                         caseName);

// The level word is the only Chinese here. Its GBK bytes D0 A1 D1 A7 are also two valid two-byte
// UTF-8 characters, so a check of the file's bytes for valid UTF-8 finds nothing; the encoding has
// to be told from the word itself. The account can still be used, yet the file does not count as
// clean.
TEST(UsersFileCheckTest, NamesTheGbkLevelWordOfAnAsciiAccount) {
  const UsersFileCheck check(toGbk("小学 teacher abc\n"));
  EXPECT_NE(check.report().find("第 1 行：学段是 GBK（ANSI）编码的“小学”"), std::string::npos)
      << check.report();
  EXPECT_FALSE(check.clean());
}

// A file with no account that can log in is unusable, whatever else it holds or lacks.
TEST(UsersFileCheckTest, CallsAFileWithoutALoginUnusable) {
  // Only a file of no bytes is called empty; one that holds a line end or just the mark has lines,
  // but none that is an account. In the last case both lines split into three items and still
  // cannot log in: one hash field does not parse, and C3 28 is not UTF-8, since C3 needs a second
  // byte from 80 to BF.
  const std::array<std::pair<std::string, const char*>, 5> cases = {{
      {"", "没有能登录的账号：文件是空的。"},
      {"\n", "没有能登录的账号：没有一行是一个账号。"},
      {"\xEF\xBB\xBF", "没有能登录的账号：没有一行是一个账号。"},
      {"\xEF\xBB\xBF\r\n\r\n", "没有能登录的账号：没有一行是一个账号。"},
      {"小学 teacher $argon2id$v=19$m=19456,t=2,p=1$abc\n小学 a \xC3\x28\n",
       "没有能登录的账号：分成三项的行，登录时都对不上（原因见各行）。"},
  }};
  for (const auto& [bytes, why] : cases) {
    const UsersFileCheck check(bytes);
    const std::string report = check.report();
    EXPECT_NE(report.find(std::string("整个文件：") + why), std::string::npos) << report;
    EXPECT_NE(report.find("请按上面的说明修改。"), std::string::npos) << report;
    EXPECT_FALSE(check.clean()) << report;
  }
  // One account that logs in is enough, beside lines that do not.
  EXPECT_EQ(UsersFileCheck("小学 a \xC3\x28\n小学 b 1\n").report().find("没有能登录的账号"),
            std::string::npos);
}

// The note on many hash fields gives the time a wrong password takes, measured here.
TEST(UsersFileCheckTest, TellsTheTimeOfAWrongLoginOverManyHashFields) {
  std::string file;
  // Three lines for one name, with salts that differ in their 11th letter. Each salt has 10 + 1 +
  // 11 = 22 letters, the length of 16 bytes in base64 without padding. The change is kept off the
  // last letter, whose low bits are left over and stay zero with an "A". The hash after the salt
  // is the same, so the salt alone makes the fields distinct.
  for (char salt = 'B'; salt <= 'D'; ++salt) {
    file += std::string("小学 bob $argon2id$v=19$m=19456,t=2,p=1$") + std::string(10, 'A') + salt +
            std::string(11, 'A') + "$SJd/QsVAQub3EKdSetRIECHuk67UgsMRWsWOAta1JU0\n";
  }
  const std::string report = UsersFileCheck(file).report();
  const std::string before = "在这台电脑上一次要";
  const std::size_t at = report.find(before);
  ASSERT_NE(at, std::string::npos) << report;
  const std::string rest = report.substr(at + before.size());
  // The time depends on the machine, so either wording is accepted: under 0.1 seconds, or "约" with
  // a number of at least 0.1. rfind with position 0 tests only the start of the text.
  const bool under = rest.rfind("不到 0.1 秒。", 0) == 0;
  double seconds = 0;
  // "约 " is 4 bytes, three for the character and one for the space; skipping them leaves the
  // stream at the number. With the other wording the number is never read, because `under` ends
  // the condition first.
  std::istringstream number(rest.substr(rest.rfind("约 ", 0) == 0 ? 4 : 0));
  EXPECT_TRUE(under || (rest.rfind("约 ", 0) == 0 && (number >> seconds) && seconds >= 0.1))
      << report;
}

// Input that is no account file at all: a clear message, never a crash.
struct BadInput {
  const char* name;
  std::string bytes;
  std::string finding;
};

std::ostream& operator<<(std::ostream& out, const BadInput& input) {
  return out << input.name;
}

class BadInputTest : public testing::TestWithParam<BadInput> {};

// The message alone is not enough: clean() must be false too, so that such input is a problem and
// not a hint.
TEST_P(BadInputTest, IsToldAsAProblem) {
  const BadInput& input = GetParam();
  const UsersFileCheck check(input.bytes);
  EXPECT_NE(check.report().find(input.finding), std::string::npos) << input.name << "\n"
                                                                   << check.report();
  EXPECT_FALSE(check.clean()) << input.name;
}

// Strings with NUL bytes carry their length, or they would end at the first one. Some literals are
// split because the next letter is a hex digit: "\xA0" followed directly by "a" would be read as
// one escape. In the last case the carriage return has no line feed after it, so it is reported as
// a control character and not taken as a line end.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    testing::Values(BadInput{"binary junk",
                             std::string("\x7F"
                                         "ELF\x02\x01\x01\0\0\0\xFF\xFE",
                                         12),
                             "不是文字"},
                    BadInput{"UTF-16BE", std::string("\xFE\xFF\0a", 4), "Unicode big endian"},
                    BadInput{"UTF-16LE without its mark", std::string("a\0b\0 \0c\0", 8), "UTF-16"},
                    BadInput{"invalid UTF-8 that is no GBK", "小学 a \xC3\x28\xFF\n",
                             "第 1 行：密码含有不是 UTF-8 的字节：登录时输入的字是 UTF-8，与这些"
                             "字节对不上，这一行的账号无法登录。"},
                    BadInput{"control character", "小学 a b\x01\n",
                             "第 1 行：含有看不见的控制字符"},
                    BadInput{"no-break space",
                             "小学\xC2\xA0"
                             "a b\n",
                             "第 1 行：含有不换行空格"},
                    BadInput{"carriage return without line feed at the end", "小学 a b\r",
                             "第 1 行：含有看不见的控制字符"}));

// What cannot be read as an account file is told on the error stream, with status 1.
TEST(UsersFileCheckTest, TellsAMissingFileADirectoryAndAnOversizedFile) {
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
  std::filesystem::create_directory("folder");
  // One byte over the limit, the smallest size that must be refused.
  test_support::writeFile("big.txt", std::string(UsersFileCheck::kMostBytes + 1, 'a'));
  const std::array<std::pair<const char*, const char*>, 3> cases = {
      {{"missing.txt", "找不到账号文件 missing.txt"},
       {"folder", "folder 是一个文件夹"},
       {"big.txt", "账号文件 big.txt 超过 1 MB"}}};
  for (const auto& [path, message] : cases) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(UsersFileCheck::run(path, path, out, err), 1) << path;
    // The report stream stays empty, so that a failure to read cannot be taken for a report.
    EXPECT_EQ(out.str(), "") << path;
    EXPECT_NE(err.str().find(message), std::string::npos) << path << ": " << err.str();
  }
}

// A report line by line: for each case the findings it must hold and the ones it must not.
struct Verdicts {
  const char* name;
  std::string bytes;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

std::ostream& operator<<(std::ostream& out, const Verdicts& verdicts) {
  return out << verdicts.name;
}

class VerdictTest : public testing::TestWithParam<Verdicts> {};

// The `absent` parts matter as much as the `present` ones: they catch a report that names the
// right problem and then adds a second message that contradicts or repeats it.
TEST_P(VerdictTest, TellsWhatTheLoginDoes) {
  const Verdicts& verdicts = GetParam();
  const std::string report = UsersFileCheck(verdicts.bytes).report();
  for (const std::string& part : verdicts.present) {
    EXPECT_TRUE(contains(report, withSystemSeparator(part)))
        << verdicts.name << ": missing \"" << part << "\" in\n"
        << report;
  }
  // These parts are compared as written, without withSystemSeparator. One with a "/" in it would
  // never match where the separator is another, and the check would pass for nothing.
  for (const std::string& part : verdicts.absent) {
    EXPECT_FALSE(contains(report, part)) << verdicts.name << ": \"" << part << "\" in\n" << report;
  }
}

// Two hash fields that parse and differ in cost, salt and hash. The cases need them only to be
// distinct; none of them checks a password against a hash.
const char* const kHashA =
    "$argon2id$v=19$m=19456,t=2,p=1$bWF0aHBhcGVyLXNhbHQxNg$"
    "SJd/QsVAQub3EKdSetRIECHuk67UgsMRWsWOAta1JU0";
const char* const kHashB =
    "$argon2id$v=19$m=65536,t=2,p=4$c29tZXNhbHQ$F1jG2CV3/Nr+yRuIsPKw0J9r4s7cJHBU";

INSTANTIATE_TEST_SUITE_P(
    Files, VerdictTest,
    testing::Values(
        // In GBK a Chinese name differs from the UTF-8 that is typed: no login at all, whatever
        // the level word. Only an account whose name and password are ASCII logs in, at 未知.
        Verdicts{"Chinese name in GBK",
                 toGbk("小学 张三 123\n"),
                 {"第 1 行：账号“张三”含有 GBK（ANSI）编码的中文：登录时输入的字是 UTF-8，与这些"
                  "字节对不上，这一行的账号无法登录。",
                  "共 1 行：0 个账号没有问题"},
                 {"账号能登录", "\\x"}},
        Verdicts{
            "ASCII account with a GBK level word",
            toGbk("小学 teacher abc\n"),
            {"第 1 行：学段是 GBK（ANSI）编码的“小学”，程序认不出：账号能登录，但学段是“未知”"},
            {"无法登录"}},
        Verdicts{"Chinese password in GBK",
                 toGbk("初中 teacher 老师\n"),
                 {"第 1 行：密码含有 GBK（ANSI）编码的中文", "这一行的账号无法登录"},
                 {"账号能登录"}},
        Verdicts{"Chinese name and password in GBK",
                 toGbk("大学 李四 老师\n"),
                 {"第 1 行：账号“李四”和密码含有 GBK（ANSI）编码的中文",
                  "学段“大学”（GBK（ANSI）编码）不是 小学、初中、高中 之一：即使账号能登录"},
                 {"：账号能登录"}},
        // Names and levels in messages about two lines are decoded from GBK for the report.
        Verdicts{"GBK names sharing a folder",
                 toGbk("小学 赵老师 1\n初中 陈老师 2\n初中 陈老师 2\n"),
                 {"第 2 行：账号“陈老师”与第 1 行的账号“赵老师”共用试卷文件夹 ../paper/"
                  "useruseruseruseruseruser/",
                  "第 3 行：账号和密码与第 2 行相同：登录时总是用上面那一行，学段是“初中”"},
                 {"\\x"}},
        // Every message about two lines names the topmost line it concerns.
        Verdicts{"topmost line of another name in the folder",
                 "小学 刘老师 1\n小学 刘老师 2\n初中 陈老师 3\n初中 陈老师 4\n",
                 {"第 2 行：（提示）账号“刘老师”在第 1 行也有，密码不同",
                  "第 3 行：账号“陈老师”与第 1 行的账号“刘老师”共用试卷文件夹 ../paper/"
                  "useruseruser/",
                  "第 4 行：（提示）账号“陈老师”在第 3 行也有，密码不同",
                  "第 4 行：账号“陈老师”与第 1 行的账号“刘老师”共用"},
                 {"第 2 行：账号", "与第 2 行的账号"}},
        Verdicts{"the first name of a folder comes back below another",
                 "小学 lisi 1\n初中 李四 2\n高中 lisi 3\n",
                 {"第 2 行：账号“李四”与第 1 行的账号“lisi”共用试卷文件夹 ../paper/lisi/",
                  "第 3 行：账号“lisi”与第 2 行的账号“李四”共用试卷文件夹 ../paper/lisi/"},
                 {}},
        Verdicts{"folders differing in case, topmost line",
                 "小学 Tom 1\n小学 Tom 2\n初中 tom 3\n",
                 {"第 3 行：（提示）账号“tom”的试卷文件夹 ../paper/tom/ 与第 1 行的 ../paper/Tom/ "
                  "只差大小写"},
                 {"与第 2 行的"}},
        Verdicts{"a repeated line says only that",
                 "小学 李四 1\n初中 lisi 2\n高中 李四 1\n",
                 {"第 3 行：账号和密码与第 1 行相同：登录时总是用上面那一行，学段是“小学”"},
                 {"第 3 行：账号“李四”"}},
        // A login as a name hashes every distinct hash field of its lines.
        Verdicts{
            "one name with two hash fields",
            std::string("小学 bob ") + kHashA + "\n初中 bob " + kHashB + "\n高中 bob " + kHashA +
                "\n小学 amy " + kHashA + "\n",
            {"第 1 行：（提示）账号“bob”在第 1、2 行有 2 个不同的密码哈希：每次以这个账号登录，"
             "程序要从上往下逐个计算这些哈希",
             "密码输错时 2 个都要算，在这台电脑上一次要"},
            {"“amy”在"}},
        Verdicts{"one hash field on many lines",
                 std::string("小学 bob ") + kHashA + "\n初中 bob " + kHashA + "\n",
                 {"第 2 行：账号和密码与第 1 行相同"},
                 {"不同的密码哈希"}},
        Verdicts{"many hash fields",
                 [] {
                   std::string file;
                   for (int line = 1; line <= 12; ++line) {
                     file += std::string("小学 bob $argon2id$v=19$m=19456,t=2,p=1$") +
                             std::string(10, 'A') + static_cast<char>('A' + line) +
                             std::string(11, 'A') +
                             "$SJd/QsVAQub3EKdSetRIECHuk67UgsMRWsWOAta1JU0\n";
                   }
                   return file;
                 }(),
                 {"账号“bob”在第 1、2、3、4、5、6、7、8、9、10 行等 12 行有 12 个不同的密码哈希"},
                 {"第 1、2、3、4、5、6、7、8、9、10、11"}}),
    [](const testing::TestParamInfo<Verdicts>& info) {
      std::string name = info.param.name;
      // The same rule for test names as in caseName, so two cases may not have names that differ
      // in punctuation alone.
      for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
          c = '_';
        }
      }
      return name;
    });

}  // namespace
