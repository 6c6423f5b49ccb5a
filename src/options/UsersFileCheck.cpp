/*
 * Examines the bytes of an account file and explains in Chinese what would hinder its lines at
 * login. run reads the file within a size limit and builds a UsersFileCheck, whose constructor
 * does the whole examination: the encoding first, then the lines one by one in checkLine, then the
 * accounts against each other in checkAccounts. UTF-16 and binary content end it after the first
 * step. Each step appends problems or mere notes to findings through add, and report sorts them by
 * line at the end. Only problems turn the status from 0 to 1.
 */
#include "options/UsersFileCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "Application.h"
#include "PaperManager.h"
#include "accounts/PasswordHash.h"
#include "papers/Levels.h"
#include "papers/TextLine.h"
#include "platform/ConsoleText.h"

namespace options {
namespace {

namespace fs = std::filesystem;

const char* const kByteOrderMark = "\xEF\xBB\xBF";
const char* const kIdeographicSpace = "\xE3\x80\x80";  // U+3000, the IME's full-width space
const char* const kNoBreakSpace = "\xC2\xA0";          // U+00A0
const char* const kReplacement = "\xEF\xBF\xBD";       // U+FFFD
// The levels' words as a Chinese Windows writes them in its ANSI code page, GBK, at their
// numbers.
constexpr std::array<std::string_view, papers::kLevelCount> kGbkLevelWords = [] {
  std::array<std::string_view, papers::kLevelCount> words{};
  words[Primary] = "\xD0\xA1\xD1\xA7";  // 小学
  words[Middle] = "\xB3\xF5\xD6\xD0";   // 初中
  words[High] = "\xB8\xDF\xD6\xD0";     // 高中
  return words;
}();
// A level added to papers::kLevels without its GBK bytes above leaves an empty word in the table,
// and the compilation stops here.
static_assert(papers::everyLevelHas(kGbkLevelWords), "the GBK of every level's word");

const char* const kNotepadFix =
    "修复：用记事本打开 users.txt，点“文件”→“另存为”，“编码”选“UTF-8”，保存。";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// `part` must not be empty: the search resumes part.size() bytes further on, so an empty one would
// be found at the same place for ever.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++found;
  }
  return found;
}

// True when `text` is all valid UTF-8: the console's converter replaces each invalid part by
// U+FFFD, so every U+FFFD it gives beyond those written in the text marks one.
bool isUtf8(const std::string& text) {
  platform::Utf8ToUtf16 converter;
  std::u16string units;
  converter.convert(text, units);
  converter.finish(units);
  const auto replaced = static_cast<std::size_t>(std::count(units.begin(), units.end(), u'\xFFFD'));
  // Comparing the two counts lets a text that really contains U+FFFD pass: one written gives one
  // converted, while an invalid byte elsewhere makes it two against one.
  return replaced == count(text, kReplacement);
}

// True when every byte from 0x80 up is the first of a GBK pair, as ANSI files of a Chinese
// Windows are.
bool isGbk(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      continue;
    }
    // A lead byte lies in 0x81 to 0xFE and needs a byte after it, so a text cut inside a pair
    // fails.
    if (lead == 0x80 || lead == 0xFF || i + 1 == text.size()) {
      return false;
    }
    // Moves i past the trail, which may be 0x80 or more itself and must not be tested as a lead:
    // in D0 A1 D1 A7 only D0 and D1 are.
    const auto trail = static_cast<unsigned char>(text[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
      return false;
    }
  }
  return true;
}

// `text` with the ASCII capitals made small, as Windows compares folder names.
std::string lowerCase(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char can have in Chinese text.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool hasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // The tab is left out because checkLine reports it in words of its own; shown has to test for
    // it separately.
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
  });
}

// `text` in Chinese quotes as it can be shown: as it stands when it is printable UTF-8, else
// with every byte outside printable ASCII as \xHH.
std::string shown(const std::string& text) {
  if (isUtf8(text) && !hasControlCharacter(text) && !contains(text, "\t")) {
    return "“" + text + "”";
  }
  std::ostringstream escaped;
  escaped << "“";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      escaped << c;
    } else {
      // setw holds for one output only, so it is set again for each byte; the cast to int makes
      // the stream write a number and not a character. A tab becomes \x09.
      escaped << "\\x" << std::uppercase << std::hex << std::setw(2) << std::setfill('0')
              << static_cast<int>(byte);
    }
  }
  escaped << "”";
  return escaped.str();
}

// The level word that `word` is in GBK, or empty.
std::string gbkLevelWord(const std::string& word) {
  for (std::size_t number = 0; number < kGbkLevelWords.size(); ++number) {
    if (word == kGbkLevelWords[number]) {
      return std::string(papers::kLevels[number].word);
    }
  }
  return "";
}

enum class Encoding { kUtf8, kUtf16LittleEndian, kUtf16BigEndian, kBinary, kGbk, kOther };

// The order of the tests matters. Marks come first, then NUL bytes, which are valid UTF-8 and
// would pass isUtf8. GBK comes after UTF-8 because Chinese UTF-8 can pass isGbk too: 小学 is E5 B0
// 8F E5 AD A6, which also reads as three GBK pairs.
Encoding encodingOf(const std::string& bytes) {
  if (bytes.rfind("\xFF\xFE", 0) == 0) {
    return Encoding::kUtf16LittleEndian;
  }
  if (bytes.rfind("\xFE\xFF", 0) == 0) {
    return Encoding::kUtf16BigEndian;
  }
  const std::size_t zeros = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
  if (zeros > 0) {
    // Mostly ASCII text in UTF-16 without its mark: every second byte is zero.
    std::size_t oddZeros = 0;
    for (std::size_t i = 1; i < bytes.size(); i += 2) {
      oddZeros += bytes[i] == '\0' ? 1 : 0;
    }
    // An ASCII character in little-endian UTF-16 has its zero at an odd index. The limit is
    // reached when half the characters are such: 10 characters are 20 bytes, and 5 odd zeros times
    // 4 make 20.
    return oddZeros * 4 >= bytes.size() ? Encoding::kUtf16LittleEndian : Encoding::kBinary;
  }
  if (isUtf8(bytes)) {
    return Encoding::kUtf8;
  }
  return isGbk(bytes) ? Encoding::kGbk : Encoding::kOther;
}

}  // namespace

UsersFileCheck::UsersFileCheck(const std::string& bytes) {
  const Encoding encoding = encodingOf(bytes);
  switch (encoding) {
    case Encoding::kUtf16LittleEndian:
    case Encoding::kUtf16BigEndian:
      add(0, true,
          std::string("文件是 UTF-16 编码（记事本中叫“Unicode") +
              (encoding == Encoding::kUtf16BigEndian ? " big endian" : "") +
              "”），程序只读 UTF-8：没有一个账号能登录。" + kNotepadFix);
      break;
    case Encoding::kBinary:
      add(0, true, "文件含有 NUL 字节，不是文本文件，不是账号文件（是不是选错了文件？）。");
      break;
    case Encoding::kGbk:
      add(0, true,
          std::string(
              "文件不是 UTF-8 编码，看起来是 GBK（记事本中叫“ANSI”）：含有中文的行无法按原意"
              "登录，下面逐行列出。") +
              kNotepadFix);
      break;
    case Encoding::kOther:
      add(0, true,
          std::string("文件不是 UTF-8 编码：含有其他字节的行无法按原意登录，下面逐行列出。") +
              kNotepadFix);
      break;
    case Encoding::kUtf8:
      break;
  }
  if (encoding == Encoding::kUtf16LittleEndian || encoding == Encoding::kUtf16BigEndian ||
      encoding == Encoding::kBinary) {
    return;
  }
  startsWithMark = bytes.rfind(kByteOrderMark, 0) == 0;
  std::istringstream in(bytes);
  std::string line;
  while (papers::readTextLine(in, line)) {
    // Counting before the call numbers the lines from 1, which leaves 0 for findings about the
    // whole file.
    checkLine(++lineCount, line);
  }
  if (lineCount == 0) {
    add(0, true, "文件是空的，没有账号。每行写一个账号：学段 账号 密码，例如：小学 张三 123");
  }
  checkAccounts();
  // checkLine notes each plain password at its line; this adds the advice once for the whole file.
  const auto plain = std::count_if(accounts.begin(), accounts.end(), [](const Account& account) {
    return !accounts::PasswordHash::isHashField(account.password);
  });
  if (plain > 0) {
    add(0, false,
        "有 " + std::to_string(plain) +
            " 个明文密码。明文密码可以继续用；想把密码藏起来，运行 mathpaper --hash-password，"
            "输入这个密码，用它输出的一串（以 $argon2id$ 开头）替换那一行的密码。");
  }
}

// Takes a copy of the line because the mark is cut from it. Apart from the two returns, the checks
// go on after a finding, so one line can collect several.
void UsersFileCheck::checkLine(std::size_t number, std::string line) {
  if (number == 1 && startsWithMark) {
    // With the mark gone, the rest is judged as an ordinary line, and the level is not reported a
    // second time as unknown. A first line holding nothing but the mark gets two notes, this one
    // and the one for an empty line.
    line.erase(0, std::char_traits<char>::length(kByteOrderMark));
    if (line.empty()) {
      add(number, false, "文件以 BOM（字节顺序标记）开头，但第一行是空行，不影响登录。");
    } else {
      add(number, true,
          std::string("文件以 BOM（字节顺序标记）开头：这一行的学段读不出来，账号登录后学段是"
                      "“未知”，不能出题。") +
              kNotepadFix +
              "（旧版记事本只能存带 BOM 的 UTF-8，那时可以在第一行前面留一个空行。）");
    }
  }
  if (line.empty()) {
    add(number, false, "空行，不是账号（不影响登录）。");
    return;
  }
  if (contains(line, "\t")) {
    add(number, true,
        "含有制表符（Tab）：三项之间只能用一个空格，制表符会被当成账号或密码的一部分。");
  }
  if (line[0] == ' ') {
    add(number, true, "行首有空格：这一行会多出一个空项。");
  }
  if (contains(line, "  ")) {
    add(number, true, "有两个空格连在一起：这一行会多出一个空项。");
  }
  if (contains(line, kIdeographicSpace)) {
    add(number, true, "含有全角空格（中文输入法的空格）：它不算分隔，三项之间要用半角空格分开。");
  }
  if (contains(line, kNoBreakSpace)) {
    add(number, true, "含有不换行空格（U+00A0）：它不算分隔，三项之间要用普通空格分开。");
  }
  if (hasControlCharacter(line)) {
    add(number, true, "含有看不见的控制字符（如单独的回车符）：它会成为学段、账号或密码的一部分。");
  }
  const std::optional<AccountLine> account = parseAccountLine(line);
  if (!isUtf8(line)) {
    add(number, true, "含有不是 UTF-8 的字节：用这些字写的学段、账号和密码都对不上。");
  }
  if (!account) {
    add(number, true,
        "分成 " + std::to_string(split(line, ' ').size()) +
            " 项，应为 3 项：学段 账号 密码，各用一个空格分开。这一行不是账号，无法登录。");
    return;
  }
  // Asked before the general test for Unknown, so that a level word in the wrong encoding gets the
  // advice on saving the file and not just the list of valid words.
  const std::string gbkLevel = gbkLevelWord(account->levelWord);
  if (!gbkLevel.empty()) {
    add(number, true,
        "学段是 GBK（ANSI）编码的“" + gbkLevel +
            "”，程序认不出：账号能登录，但学段是“未知”，不能出题。" + kNotepadFix);
  } else if (account->level == Unknown) {
    add(number, true,
        "学段" + shown(account->levelWord) + "不是 " + papers::levelWords("、") +
            " 之一：账号能登录，但学段是“未知”，不能出题。");
  }
  if (accounts::PasswordHash::isHashField(account->password)) {
    if (!accounts::PasswordHash::parse(account->password)) {
      add(number, true,
          "密码项以 $argon2id$ 开头，却不是程序认得的哈希（格式不对或参数超出范围）：这个账号"
          "无法登录。请用 mathpaper --hash-password 重新生成。");
    }
  } else {
    add(number, false, "密码是明文。");
  }
  // Lines with problems are kept too, so that later accounts are still compared with them; report
  // leaves them out of its usable count by their line number.
  accounts.push_back({number, account->name, account->password, account->levelWord});
}

// Compares each account with those above it and puts the finding on the lower line. Two accounts
// with the same name but different passwords give no finding.
void UsersFileCheck::checkAccounts() {
  for (std::size_t later = 0; later < accounts.size(); ++later) {
    const Account& account = accounts[later];
    const std::string folder = accountDirectory(account.name);
    bool sharesFolder = false;
    for (std::size_t upper = 0; upper < later; ++upper) {
      const Account& above = accounts[upper];
      if (above.name == account.name && above.password == account.password) {
        add(account.line, true,
            "账号和密码与第 " + std::to_string(above.line) +
                " 行相同：登录时总是用上面那一行，学段是" + shown(above.level) +
                "，这一行不起作用。");
        break;
      }
      const std::string aboveFolder = accountDirectory(above.name);
      // Folders such as Li and li are one only where case is ignored, so this is a note; identical
      // folders, below, are a problem on every system.
      if (!sharesFolder && above.name != account.name && aboveFolder != folder &&
          lowerCase(aboveFolder) == lowerCase(folder)) {
        sharesFolder = true;
        std::ostringstream text;
        text << "账号" << shown(account.name) << "的试卷文件夹 " << folder << " 与第 " << above.line
             << " 行的 " << aboveFolder
             << " 只差大小写：Windows 不分大小写，在 Windows 上两人共用一个文件夹。";
        add(account.line, false, text.str());
      }
      if (!sharesFolder && above.name != account.name && aboveFolder == folder) {
        sharesFolder = true;
        add(account.line, true,
            "账号" + shown(account.name) + "与第 " + std::to_string(above.line) + " 行的账号" +
                shown(above.name) + "共用试卷文件夹 " + folder +
                "：两人的试卷放在一起，出题时也互相避开对方的题目。给其中一个改名可以分开"
                "（例如加上字母或数字）。");
      }
    }
  }
}

void UsersFileCheck::add(std::size_t line, bool problem, const std::string& text) {
  findings.push_back({line, problem, text});
}

bool UsersFileCheck::clean() const {
  return std::none_of(findings.begin(), findings.end(),
                      [](const Finding& finding) { return finding.problem; });
}

std::string UsersFileCheck::report() const {
  std::vector<Finding> ordered = findings;
  // The findings of checkAccounts come after those of all lines, so they have to be sorted in. A
  // stable sort keeps those of one line in the order they were found.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  std::string text;
  std::set<std::size_t> linesWithProblems;
  std::size_t problems = 0;
  std::size_t notes = 0;
  for (const Finding& finding : ordered) {
    text += finding.line == 0 ? "整个文件：" : "第 " + std::to_string(finding.line) + " 行：";
    text += finding.problem ? "" : "（提示）";
    text += finding.text + "\n";
    if (finding.problem) {
      ++problems;
      // A set, because a line with two problems counts twice in `problems` but costs one account:
      // of three accounts, that leaves two usable.
      linesWithProblems.insert(finding.line);
    } else {
      ++notes;
    }
  }
  const auto usable = static_cast<std::size_t>(std::count_if(
      accounts.begin(), accounts.end(),
      [&linesWithProblems](const Account& a) { return linesWithProblems.count(a.line) == 0; }));
  text += "共 " + std::to_string(lineCount) + " 行：" + std::to_string(usable) +
          " 个账号没有问题，" + std::to_string(problems) + " 处问题，" + std::to_string(notes) +
          " 条提示。" + (problems == 0 ? "账号文件可以使用。" : "请按上面的说明修改。") + "\n";
  return text;
}

int UsersFileCheck::run(const fs::path& path, const std::string& shownName, std::ostream& out,
                        std::ostream& err) {
  std::error_code error;
  // The error_code form reports a failed query without throwing.
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) {
    err << "找不到账号文件 " << shownName << "。" << std::endl;
    return 1;
  }
  if (fs::is_directory(status)) {
    err << shownName << " 是一个文件夹，不是账号文件。" << std::endl;
    return 1;
  }
  // Tested before opening, since opening something like a named pipe could block.
  if (!fs::is_regular_file(status)) {
    err << shownName << " 不是普通文件，不是账号文件。" << std::endl;
    return 1;
  }
  // Opened as the login opens it, in text mode, so that the same line ends reach the lines.
  std::ifstream in(path);
  // One byte more than allowed, so that an oversized file shows itself by filling the buffer
  // without reading the rest.
  std::string bytes(kMostBytes + 1, '\0');
  if (in) {
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // A file shorter than the buffer sets failbit and eofbit together, which is the normal case;
  // failure without eof means it could not be opened or read.
  if (!in && !in.eof()) {
    err << "无法读取账号文件 " << shownName << "（没有权限，或者它不是普通文件）。" << std::endl;
    return 1;
  }
  // Cuts off the unused zeros, which encodingOf would otherwise take for NUL bytes of the file.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kMostBytes) {
    err << "账号文件 " << shownName << " 超过 " << kMostBytes / (std::size_t{1024} * 1024)
        << " MB，不像账号文件（是不是选错了文件？）。" << std::endl;
    return 1;
  }
  const UsersFileCheck check(bytes);
  out << "检查账号文件 " << shownName << "（只读取，不做任何修改）：" << std::endl
      << check.report() << std::flush;
  return check.clean() ? 0 : 1;
}

}  // namespace options
