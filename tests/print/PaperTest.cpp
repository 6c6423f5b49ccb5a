/*
 * Exercises the reading of paper files, from raw bytes to numbered questions, and the wording of
 * each refusal. Paper::parse takes bytes directly, while Paper::read and Paper::readWith start
 * from a path, so encoding cases need no files and the others build theirs in a scratch tree.
 * Refusals arrive as PaperError, and the tests check how its message begins (path, then line where
 * one is known) and a phrase it must contain. FailingReads stands in for the system to produce
 * errors a real disk would not give on demand, and paperFiles is tested for which directory
 * entries it takes, skips or rejects.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "PrintTestSupport.h"
#include "gtest/gtest.h"
#include "messages/Reasons.h"
#include "messages/TerminalText.h"
#include "paperfiles/Paper.h"
#include "paperfiles/PaperFiles.h"
#include "papers/Levels.h"
#include "platform/Env.h"

namespace {

using print::answers::Level;
using print::answers::Question;
using print::messages::escapedForTerminal;
using print::messages::reasonText;
using print::paperfiles::kMostPaperBytes;
using print::paperfiles::Paper;
using print::paperfiles::PaperError;
using print::paperfiles::paperFiles;
using print_test::ScratchTree;
using print_test::writeFile;

TEST(PaperTest, ReadsAPaperWithEitherLineEndAtTheLevelOfItsHighestQuestion) {
  const ScratchTree dir = print_test::scratch();
  for (const char* end : {"\n", "\r\n"}) {
    // The "1." is the question's number, so this line asks 37 + 4 and not 1.37 + 4.
    std::string content = "1.37 + 4 = ?";
    // The line end goes in twice to leave a blank line between the questions. The second question
    // is worth 4 + 625 - 7 = 622, and since the first is plain addition, the Middle level expected
    // below can only come from the √ and ² here.
    content.append(end).append(end).append("2.√16 + 25² - 7 = ?").append(end).append(end);
    writeFile(dir / "p.txt", content);
    const Paper paper = Paper::read(dir / "p.txt");
    ASSERT_EQ(paper.questions().size(), 2U);
    EXPECT_EQ(paper.questions()[1].text(), "√16 + 25² - 7 = ?");
    EXPECT_EQ(paper.questions()[1].value().answerText(), "622");
    EXPECT_EQ(paper.level(), Level::Middle);
  }
}

// The encodings Notepad saves in, each with the bytes it writes, worked out by hand: UTF-8
// with and without its mark, "Unicode" (UTF-16 with its mark, in either byte order) and
// "ANSI", GBK on a Chinese Windows, which has no ² (√ is A1 CC, ° A1 E3 there).
std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Units are written one by one without pairing surrogates, so a lone \xD800 or \xDC00 passes
  // through unchanged; the refusal test below depends on that to build broken UTF-16.
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    // The braces build a string of exactly two chars even when one is NUL, as the high byte of
    // ASCII is. √ (U+221A) becomes 22 1A in big endian and 1A 22 in little endian.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(PaperTest, ReadsEveryEncodingNotepadSavesInAsTheSamePaper) {
  const std::vector<std::string> questions = {"√16 + 3² = ?", "sin30° * 4 = ?", "√2 = ?"};
  // The same three questions as in `questions`, but numbered and with blank lines between them, so
  // that equal results below show that the numbers, the mark and the line ends were all removed.
  const std::u16string text = u"1.√16 + 3² = ?\r\n\r\n2.sin30° * 4 = ?\r\n\r\n3.√2 = ?\r\n";
  struct Case {
    std::string encoding;
    std::string bytes;
  };
  const std::string utf8 = "1.√16 + 3² = ?\r\n\r\n2.sin30° * 4 = ?\r\n\r\n3.√2 = ?\r\n";
  const std::vector<Case> cases = {
      {"UTF-8", utf8},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 LE", utf16(text, false)},
      {"UTF-16 BE", utf16(text, true)},
      {"UTF-16 LE, LF line ends", utf16(u"1.√16 + 3² = ?\n\n2.sin30° * 4 = ?\n\n3.√2 = ?", false)},
  };
  for (const Case& c : cases) {
    const Paper paper = Paper::parse("p.txt", c.bytes);
    std::vector<std::string> read;
    std::transform(paper.questions().begin(), paper.questions().end(), std::back_inserter(read),
                   [](const Question& q) { return q.text(); });
    EXPECT_EQ(read, questions) << c.encoding;
    EXPECT_EQ(paper.lines(), (std::vector<std::size_t>{1, 3, 5})) << c.encoding;
    EXPECT_EQ(paper.questions()[0].value().answerText(), "13") << c.encoding;
  }
  // GBK: the same paper but for the ², which GBK lacks.
  const Paper gbk = Paper::parse("p.txt",
                                 "1.\xA1\xCC"
                                 "16 + 3 = ?\r\n\r\n2.sin30\xA1\xE3 * 4 = ?\r\n");
  // Nothing marks these bytes as GBK. They cannot be UTF-8, since A1 is a continuation byte and
  // here follows an ASCII character, so the parser has to fall through to GBK.
  ASSERT_EQ(gbk.questions().size(), 2U);
  EXPECT_EQ(gbk.questions()[0].text(), "√16 + 3 = ?");
  EXPECT_EQ(gbk.questions()[0].value().answerText(), "7");
  EXPECT_EQ(gbk.questions()[1].text(), "sin30° * 4 = ?");
  // sin30° is one half, so the answer is 2; a ° lost in decoding would leave sin30, which is
  // refused as a question.
  EXPECT_EQ(gbk.questions()[1].value().answerText(), "2");
}

// Only bytes in none of Notepad's encodings are refused, each saying what the file looks like;
// a "?" inside a question, where an ANSI save put one for a ², is never read as anything else.
TEST(PaperTest, RefusesWhatNoEncodingReadsAndTheMarkOfALostCharacter) {
  struct Case {
    std::string bytes;
    // The start of the message: with a line number when the text could be decoded and one question
    // is at fault, and the bare file name when the bytes as a whole are refused.
    std::string where;
    std::string says;
  };
  // Literals are split after a hex escape where a hex digit follows, because the escape would
  // swallow it: \xCC and then 16 would be read as one escape. Strings holding NUL bytes pass their
  // length explicitly, as they would otherwise end at the first NUL; a changed literal needs its
  // count changed too. Among the UTF-16 cases, the extra \x0A leaves half a unit, \xD800 and
  // \xDC00 are surrogates without a partner, and substr(2) removes the two-byte mark.
  const std::vector<Case> cases = {
      {"1.\xA1\xCC"
       "16 + 3? = ?\r\n",
       "p.txt:1: ", "第 1 题中间有“?”"},
      {"1.1 + 1 = ?\r\n\r\n2.\xA1\xCC"
       "16 + 3? = ?\r\n",
       "p.txt:3: ", "（按 GBK 编码读出）"},
      {"1.3? + 4 = ?\n", "p.txt:1: ", "另存为 UTF-8"},
      // Every question that lost a ² is named, the first at its line; past five, how many.
      {"1.3? + 4 = ?\n2.1 + 1 = ?\n3.(1 + 2)? = ?\n4.5? = ?\n",
       "p.txt:1: ", "第 1、3、4 题中间有“?”"},
      {"1.1 + 1 = ?\n2.3? = ?\n3.3? = ?\n4.3? = ?\n5.3? = ?\n6.3? = ?\n7.2 = ?\n8.3? = ?\n",
       "p.txt:2: ", "第 2、3、4、5、6 题等 6 道题中间有“?”"},
      {"1.3 + 4 = ??\n", "p.txt:1: ", "第 1 题中间有“?”"},
      {"1.3 + 4 ? = ？\n", "p.txt:1: ", "第 1 题中间有“?”"},
      {"\xEF\xBB\xBF"
       "1.3 + 4 = ?\xA1\xCC\n",
       "p.txt: ", "BOM 开头，后面却不是 UTF-8"},
      {utf16(u"1.3 + 4 = ?\r\n", false) + "\x0A", "p.txt: ", "不是完整的 UTF-16"},
      {utf16(u"1.3 + 4 = ?\xD800\r\n", false), "p.txt: ", "不是完整的 UTF-16"},
      {utf16(u"1.3 + 4 = ?\xDC00", true), "p.txt: ", "UTF-16（记事本中叫“Unicode big endian”）"},
      {utf16(u"1.3 + 4 = ?\r\n", false).substr(2), "p.txt: ", "没有 BOM 的 UTF-16"},
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\x89\xFF", 22), "p.txt: ", "不是文字"},
      // A NUL byte makes no text, whatever the bytes around it, as it does for the account check.
      {std::string("1.37 + 4\0 = ?\n", 14), "p.txt: ", "不是文字"},
      {std::string("\xEF\xBB\xBF"
                   "1.37 + 4\0 = ?\n",
                   17),
       "p.txt: ", "不是文字"},
      // The start of a Windows program, its DOS header and stub.
      {std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0\xB8\0\0\0\0\0\0\0@\0\0\0\0\0\0\0",
                   32) +
           std::string(28, '\0') +
           std::string("\x80\0\0\0\x0E\x1F\xBA\x0E\0\xB4\x09\xCD!\xB8\x01L\xCD!", 18) +
           "This program cannot be run in DOS mode.\r\r\n$" + std::string(7, '\0'),
       "p.txt: ", "不是文字"},
      {"1.3 + 4 = ?\x80\n", "p.txt: ", "看起来是别的编码"},
  };
  for (const Case& c : cases) {
    // Stays as it is if parse throws nothing, so a wrongly accepted paper fails both checks below
    // and shows "(read)" in the output.
    std::string message = "(read)";
    try {
      Paper::parse("p.txt", c.bytes);
    } catch (const PaperError& e) {
      message = e.what();
    }
    const std::string shown = "\nfor: " + escapedForTerminal(c.bytes);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(message.rfind(c.where, 0), 0U) << message << shown;
    EXPECT_NE(message.find(c.says), std::string::npos) << message << shown;
  }
}

// The print program's levels are the dialogue's: the same words at the same numbers.
TEST(PaperTest, NumbersTheLevelsAsTheOneListOfLevelsDoes) {
  const std::vector<std::pair<Level, std::string>> levels = {
      {Level::Primary, "小学"}, {Level::Middle, "初中"}, {Level::High, "高中"}};
  for (const auto& [level, word] : levels) {
    // The enum's value is used as an index into the shared list, so reordering either one alone
    // breaks this check, while the two below cover level to word and word to level.
    EXPECT_EQ(papers::levelWord(static_cast<std::size_t>(level)), word);
    EXPECT_EQ(papers::wordOfLevel(level), word);
    EXPECT_EQ(papers::levelOfWord<Level>(word), level) << word;
  }
}

TEST(PaperTest, NamesTheFileAndTheLineOfWhatIsNotAPaper) {
  struct Case {
    std::string content;
    std::string where;  // what the message starts with, after the directory
  };
  std::string thirtyOne;
  for (int n = 1; n <= 31; ++n) {
    thirtyOne += std::to_string(n) + ".1 + 1 = ?\n\n";
  }
  // Numbers must run 1, 2, 3 with no gap, repeat, other start or leading zero. A line holding just
  // a space does not count as blank, "sin30" needs its °, and a paper without questions has no
  // line to name, so its message carries the file name alone.
  const std::vector<Case> cases = {
      {"1.37 + 4 = ?\n\nhello\n", "p.txt:3: "},
      {"1.37 + 4 = ?\n\n3.1 + 1 = ?\n", "p.txt:3: "},
      {"2.37 + 4 = ?\n", "p.txt:1: "},
      {"1.37 + 4 = ?\n\n2.1 + 1 = ?\n\n2.1 + 2 = ?\n", "p.txt:5: "},
      {"1.37 + + 4 = ?\n", "p.txt:1: "},
      {"01.37 + 4 = ?\n", "p.txt:1: "},
      {"1.37 + 4 = ?\n \n", "p.txt:2: "},
      {"1.37 + 4 = ?\n\n2.37 + 4 = \n", "p.txt:3: "},
      {"1.sin30 + √4 = ?\n", "p.txt:1: "},
      {thirtyOne, "p.txt:61: "},
      {"", "p.txt: "},
      {"\n\n\r\n", "p.txt: "},
  };
  const ScratchTree dir = print_test::scratch();
  for (const Case& c : cases) {
    writeFile(dir / "p.txt", c.content);
    try {
      Paper::read(dir / "p.txt");
      ADD_FAILURE() << "read: " << c.content;
    } catch (const PaperError& e) {
      // Joining `where` to the directory as if it were a file name gives the whole expected
      // prefix, such as the scratch path followed by "/p.txt:3: ".
      EXPECT_EQ(std::string(e.what()).rfind((dir / c.where).string(), 0), 0U)
          << e.what() << "\nfor: " << c.content;
    }
  }
  EXPECT_THROW(Paper::read(dir / "missing.txt"), PaperError);
}

// Whether `text` could go to a terminal as it is: UTF-8 without a control byte but line feeds.
// Checked byte by byte here, apart from the code that escapes the messages.
bool isPrintable(const std::string& text) {
  // Past the end this yields 0, so the look-ahead to i + 1 stays in bounds, and a lead byte at the
  // very end counts as cut short because 0 is no continuation byte.
  const auto at = [&text](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U;
  };
  const auto continues = [&at](std::size_t i) { return at(i) >= 0x80 && at(i) < 0xC0; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned byte = at(i);
    const bool control = (byte < 0x20 && byte != '\n') || byte == 0x7F;
    // The control characters U+0080 to U+009F are two bytes in UTF-8, C2 followed by 80 to 9F;
    // U+009B, which some terminals take as the start of a command, is C2 9B.
    const bool c1 = byte == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) < 0xA0;
    // C0 and C1 could only begin overlong forms of ASCII, and F5 and above would encode values
    // beyond U+10FFFF.
    const bool neverInUtf8 = byte == 0xC0 || byte == 0xC1 || byte >= 0xF5;
    const bool stray = continues(i) && (i == 0 || at(i - 1) < 0x80);
    const bool cutShort = byte >= 0xC2 && !continues(i + 1);
    if (control || c1 || neverInUtf8 || stray || cutShort) {
      return false;
    }
  }
  return true;
}

// Gives the refusal's text, or "(read)" when the paper was accepted. That word never begins with a
// path, so callers that test for the path as prefix fail on an accepted paper.
std::string messageOf(const std::filesystem::path& path) {
  try {
    Paper::read(path);
  } catch (const PaperError& e) {
    return e.what();
  }
  return "(read)";
}

// What an editor or a stray byte does to a paper, and the words that tell the teacher what to
// fix; whatever the input, the message is one short printable line.
TEST(PaperTest, SaysWhatIsWrongInWordsTheTeacherCanActOn) {
  struct Case {
    std::string content;
    std::string where;
    std::string says;
  };
  // 4011 bytes before the line feed, which keeps the line under the 4096-byte limit: the refusal
  // must come from the oversized number, and the message must shorten its quotation of it.
  const std::string longTerm = "1.37 + " + std::string(4000, '4') + " = ?\n";
  const std::vector<Case> cases = {
      {"1.37 + 4 = ? \n", "p.txt:1: ", "行尾有多余的空格"},
      {"1.37 + 4 = ?\n\n2.1 + 1 = ?\t\r\n", "p.txt:3: ", "行尾有多余的空格"},
      {"1.37 + 4 = ?\r\r2.1 + 1 = ?\r", "p.txt:1: ", "单独的回车（CR）"},
      {"1.37 + 4 = ?\n" + std::string(5000, '1') + "\n", "p.txt:2: ", "超过 4096 字节"},
      {"1.37 + 4\x1b[2J = ?\n", "p.txt:1: ", "控制字符 \\x1b"},
      {"1.37 + 4\xC2\x9B"
       "2J = ?\n",
       "p.txt:1: ", "“4\\u009b2J”"},
      // Neither UTF-8 nor GBK; UTF-8 cut off inside a character, which GBK reads.
      {"1.37 + \xff\xfe = ?\n", "p.txt: ", "既不是 UTF-8，也不是 UTF-16 或 GBK"},
      {"1.37 + 4\xE4\xB8 = ?\n", "p.txt:1: ", "“4涓”里有题目不用的字符"},
      {longTerm, "p.txt:1: ", "“" + std::string(24, '4') + "…”"},
      {"hello\n", "p.txt:1: ", "“hello”既不是"},
      {"1.37 + 4”" + std::string(4000, '4') + " = ?\n",
       "p.txt:1: ", "“4”" + std::string(22, '4') + "…”"},
  };
  const ScratchTree dir = print_test::scratch();
  for (const Case& c : cases) {
    writeFile(dir / "p.txt", c.content);
    const std::string message = messageOf(dir / "p.txt");
    const std::string shown = "\nfor: " + escapedForTerminal(c.content.substr(0, 60));
    EXPECT_EQ(message.rfind((dir / c.where).string(), 0), 0U) << message << shown;
    EXPECT_NE(message.find(c.says), std::string::npos) << message << shown;
    EXPECT_TRUE(isPrintable(message)) << escapedForTerminal(message) << shown;
    // Counted in bytes beyond the scratch path, whose length varies by machine. A Chinese
    // character takes three bytes, so 250 leaves room for about 80 of them.
    EXPECT_LT(message.size(), dir.root().string().size() + 250) << message << shown;
  }
}

TEST(PaperTest, RefusesAnythingButARegularFileOfAPapersSizeWithoutReadingIt) {
  const ScratchTree dir = print_test::scratch();
  ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder.txt");
  std::filesystem::create_symlink(dir / "nowhere.txt", dir / "dangling.txt");
  // A link to itself can be created because the target is not looked up; resolving it is what
  // fails.
  std::filesystem::create_symlink(dir / "loop.txt", dir / "loop.txt");
  const std::string question = "1.1 + 1 = ?\n";
  // Padded with line feeds to exactly the limit, so it holds one question and blank lines. The
  // next file is one byte longer, 1048577 against a limit of 1048576, and the pair pins the limit
  // as inclusive.
  writeFile(dir / "largest.txt", question + std::string(kMostPaperBytes - question.size(), '\n'));
  writeFile(dir / "large.txt", question + std::string(kMostPaperBytes + 1 - question.size(), '\n'));
  struct Case {
    std::filesystem::path path;
    std::string says;
  };
  // /dev/zero has no end and the fifo has no writer, so a check made only after opening or reading
  // would hang the test instead of failing it.
  const std::vector<Case> cases = {
      {dir / "fifo.txt", "是管道（FIFO）"},  // opened, it would wait for a writer forever
      {dir / "folder.txt", "是文件夹"},
      {"/dev/zero", "是设备"},
      {"/dev/null", "是设备"},
      {dir / "missing.txt", "无法打开：不存在"},
      {dir / "dangling.txt", "无法打开：不存在"},
      {dir / "loop.txt", "链接成环"},
      {dir / "large.txt", "1048577 字节，太大"},
  };
  for (const Case& c : cases) {
    const std::string message = messageOf(c.path);
    EXPECT_EQ(message.rfind(c.path.string() + ": ", 0), 0U) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
  EXPECT_EQ(Paper::read(dir / "largest.txt").questions().size(), 1U);
}

TEST(PaperTest, TellsAFileWithoutPermissionFromAMissingOne) {
  // Root bypasses the permission bits, so the locked file would be read and the first expectation
  // could not hold.
  if (geteuid() == 0) {
    GTEST_SKIP() << "root reads a file without read permission";
  }
  const ScratchTree dir = print_test::scratch();
  writeFile(dir / "locked.txt", "1.1 + 1 = ?\n\n");
  std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::none);
  EXPECT_NE(messageOf(dir / "locked.txt").find("无法打开：没有权限"), std::string::npos);
  EXPECT_NE(messageOf(dir / "missing.txt").find("无法打开：不存在"), std::string::npos);
}

// The real system, except that reading a file or listing a directory fails as the system
// says in `answer`; a read that breaks off keeps its first bytes.
class FailingReads : public platform::EnvWrapper {
 public:
  explicit FailingReads(platform::Status answer)
      : EnvWrapper(platform::Env::real()), answer_(std::move(answer)) {}

  platform::Status readFile(const std::filesystem::path& path, std::string& bytes,
                            std::size_t most) override {
    // The real read runs first and its status is dropped. For kReadFailed the first three bytes
    // are kept, so the caller gets partial content along with a failure and must go by the status;
    // for the other kinds the content is empty.
    target().readFile(path, bytes, most);
    bytes.resize(answer_.kind() == platform::Status::Kind::kReadFailed ? 3 : 0);
    return answer_;
  }
  platform::Status listDirectory(
      const std::filesystem::path& /*dir*/,
      const std::function<void(const std::filesystem::path&)>& /*visit*/) override {
    // `visit` is never called, so the caller sees a failure with no entries, which must not be
    // mistaken for an empty directory.
    return answer_;
  }

 private:
  const platform::Status answer_;
};

TEST(PaperTest, SaysWhyThePaperOrItsFolderCouldNotBeRead) {
  using Kind = platform::Status::Kind;
  const ScratchTree dir = print_test::scratch();
  // The file is valid and readable, so a refusal below can only come from the status that
  // FailingReads returns.
  writeFile(dir / "p.txt", "1.1 + 1 = ?\n\n");
  std::filesystem::create_directory(dir / "papers");
  const std::vector<std::pair<platform::Status, std::string>> cases = {
      {{Kind::kPermissionDenied, 13, "Permission denied"}, "无法打开：没有权限"},
      {{Kind::kNotFound, 2, "No such file or directory"}, "无法打开：不存在"},
      {{Kind::kReadFailed, 5, "Input/output error"}, "读取失败"},
  };
  for (const auto& [answer, says] : cases) {
    SCOPED_TRACE(answer.message());
    FailingReads env(answer);
    try {
      Paper::readWith(env, dir / "p.txt");
      ADD_FAILURE() << "read";
    } catch (const PaperError& e) {
      // Compares the whole message, not a part: the system's English text and number must not leak
      // into it for these known kinds.
      EXPECT_EQ(std::string(e.what()), (dir / "p.txt").string() + ": " + says);
    }
  }
  FailingReads env({Kind::kPermissionDenied, 13, "Permission denied"});
  try {
    std::vector<std::string> skipped;
    // A directory that cannot be listed stops the call with PaperError instead of being added to
    // `skipped`, where it could pass for one left out on purpose.
    paperFiles({(dir / "papers").string()}, skipped, env);
    ADD_FAILURE() << "listed";
  } catch (const PaperError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "papers").string() + ": 无法列出目录：没有权限");
  }
}

TEST(PaperTest, TellsTheCommonSystemReasonsInChineseAndTheRestWithTheSystemsText) {
  EXPECT_EQ(reasonText(std::make_error_code(std::errc::permission_denied)), "没有权限");
  EXPECT_EQ(reasonText(std::make_error_code(std::errc::no_such_file_or_directory)), "不存在");
  EXPECT_EQ(reasonText(std::make_error_code(std::errc::no_space_on_device)), "磁盘已满");
  const std::error_code rare = std::make_error_code(std::errc::protocol_error);
  // The expected text is built from rare.message() because that wording belongs to the platform's
  // library and differs between systems.
  EXPECT_EQ(reasonText(rare), "系统报错（" + rare.message() + "）");
}

// Broken links and entries that are no files are left out with a word, wherever the listing
// puts them: the folders hold the same entries, made in opposite orders.
TEST(PaperTest, SkipsWhatIsNoPaperTheSameWhereverTheFolderListsIt) {
  const ScratchTree dir = print_test::scratch();
  // Kept in sorted order with the only real paper, m.txt, at index 2; the index arithmetic at the
  // end of this test relies on both.
  const std::vector<std::string> names = {"0-dangling.txt", "a-folder.txt", "m.txt", "y-fifo.txt",
                                          "z-loop.txt"};
  for (const char* folder : {"forward", "backward"}) {
    const auto at = dir / folder;
    std::filesystem::create_directory(at);
    std::vector<std::string> order = names;
    if (std::string(folder) == "backward") {
      std::reverse(order.begin(), order.end());
    }
    for (const std::string& name : order) {
      if (name == "0-dangling.txt") {
        std::filesystem::create_symlink(at / "nowhere.txt", at / name);
      } else if (name == "a-folder.txt") {
        std::filesystem::create_directory(at / name);
      } else if (name == "y-fifo.txt") {
        ASSERT_EQ(mkfifo((at / name).c_str(), 0644), 0);
      } else if (name == "z-loop.txt") {
        std::filesystem::create_symlink(at / name, at / name);
      } else {
        writeFile(at / name, "1.1 + 1 = ?\n\n");
      }
    }
    std::vector<std::string> skipped;
    const auto files = paperFiles({at.string()}, skipped);
    ASSERT_EQ(files.size(), 1U) << folder;
    EXPECT_EQ(files[0], at / "m.txt");
    ASSERT_EQ(skipped.size(), 4U) << folder;
    // Sorting removes any dependence on listing order. All messages share the same beginning up to
    // the entry's name, so they end up in the order of `names`.
    std::sort(skipped.begin(), skipped.end());
    for (std::size_t i = 0; i < skipped.size(); ++i) {
      // Steps over m.txt at index 2, which was not skipped: messages 0 and 1 match names 0 and 1,
      // and messages 2 and 3 match names 3 and 4.
      const std::string& name = names[i < 2 ? i : i + 1];
      EXPECT_EQ(skipped[i].rfind("跳过 " + (at / name).string() + "：", 0), 0U) << skipped[i];
    }
  }
}

TEST(PaperTest, TakesTheTxtFilesOfADirectoryInNameOrder) {
  const ScratchTree dir = print_test::scratch();
  std::filesystem::create_directory(dir / "papers");
  // A folder whose name ends in .txt: it matches by name, so it has to be reported as skipped,
  // unlike notes.TXT and a.txt.bak, which are passed over without a word.
  std::filesystem::create_directory(dir / "papers/sub.txt");
  for (const char* name :
       {"2025-9-28-8-0-0.txt", "2025-10-1-8-0-0.txt", "notes.TXT", "a.txt.bak"}) {
    writeFile(dir / ("papers/" + std::string(name)), "1.1 + 1 = ?\n\n");
  }
  std::vector<std::string> skipped;
  // one.txt is never created, yet it comes back as the third file: a path that is named directly
  // is handed on without being looked for, and its absence shows up only when it is read.
  const auto files = paperFiles({(dir / "papers").string(), (dir / "one.txt").string()}, skipped);
  ASSERT_EQ(files.size(), 3U);
  EXPECT_EQ(files[0].filename(), "2025-9-28-8-0-0.txt");  // 9 before 10, as a person reads
  EXPECT_EQ(files[1].filename(), "2025-10-1-8-0-0.txt");
  EXPECT_EQ(files[2], dir / "one.txt");
  ASSERT_EQ(skipped.size(), 1U);
  EXPECT_NE(skipped[0].find("sub.txt：是文件夹"), std::string::npos) << skipped[0];
  std::filesystem::create_directory(dir / "empty");
  // A directory that yields no paper is an error, not an empty result.
  EXPECT_THROW(paperFiles({(dir / "empty").string()}, skipped), PaperError);
}

}  // namespace
