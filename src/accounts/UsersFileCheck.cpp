#include "accounts/UsersFileCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "accounts/AccountFolder.h"
#include "accounts/AccountLine.h"
#include "accounts/PasswordHash.h"
#include "papers/Levels.h"
#include "platform/Gbk.h"
#include "platform/InputLine.h"
#include "platform/TextEncoding.h"
#include "unicode/Utf16.h"
#include "unicode/Utf8.h"

namespace accounts {
namespace {

namespace fs = std::filesystem;
using platform::TextKind;
using unicode::isUtf8;

const char* const kByteOrderMark = "\xEF\xBB\xBF";
const char* const kIdeographicSpace = "\xE3\x80\x80";  // U+3000, the IME's full-width space
const char* const kNoBreakSpace = "\xC2\xA0";          // U+00A0
// The levels' words as a Chinese Windows writes them in its ANSI code page, GBK, at their
// numbers.
constexpr std::array<std::string_view, papers::kLevelCount> kGbkLevelWords = [] {
  std::array<std::string_view, papers::kLevelCount> words{};
  words[papers::levelNumber("primary")] = "\xD0\xA1\xD1\xA7";  // 小学
  words[papers::levelNumber("middle")] = "\xB3\xF5\xD6\xD0";   // 初中
  words[papers::levelNumber("high")] = "\xB8\xDF\xD6\xD0";     // 高中
  return words;
}();
static_assert(papers::everyLevelHas(kGbkLevelWords), "the GBK of every level's word");

// The Notepad step that makes an account file what the login reads.
std::string notepadFix() {
  return "修复：用记事本打开 users.txt，点“文件”→“另存为”，" + platform::notepadUtf8Choice() +
         "，保存。";
}
// Notepad's name of GBK, as the findings of a GBK file put it: "GBK（ANSI）".
std::string gbkAsNotepadCallsIt() {
  return "GBK（" + platform::notepadName(TextKind::kGbk) + "）";
}
// Where a teacher makes a hash field, on either system.
const char* const kHashPasswordHow =
    "运行 mathpaper --hash-password（Windows：开始菜单“数学试卷”中的“生成密码串”）";
// No account, in the look-ups between accounts.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// The most line numbers a finding lists before it says how many more there are.
constexpr std::size_t kMostLinesListed = 10;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// `text` with the ASCII capitals made small, as Windows compares folder names.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool hasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
  });
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isPrintableUtf8(const std::string& text) {
  return isUtf8(text) && !hasControlCharacter(text) && !contains(text, "\t");
}

// `text` in Chinese quotes, as it stands when it is printable UTF-8, else with every byte
// outside printable ASCII as \xHH.
std::string quoted(const std::string& text) {
  if (isPrintableUtf8(text)) {
    return "“" + text + "”";
  }
  std::ostringstream escaped;
  escaped << "“";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      escaped << c;
    } else {
      escaped << "\\x" << std::uppercase << std::hex << std::setw(2) << std::setfill('0')
              << static_cast<int>(byte);
    }
  }
  escaped << "”";
  return escaped.str();
}

// An account's paper folder as the report shows it, with the separator of this system;
// accountDirectory itself always writes "/".
std::string shownFolder(const std::string& folder) {
  return fs::u8path(folder).make_preferred().u8string();
}

// "第 3、5、8 行", at most kMostLinesListed numbers, then how many more.
std::string lineList(const std::vector<std::size_t>& lines) {
  std::string text = "第 ";
  for (std::size_t i = 0; i < lines.size() && i < kMostLinesListed; ++i) {
    text += (i == 0 ? "" : "、") + std::to_string(lines[i]);
  }
  text += " 行";
  if (lines.size() > kMostLinesListed) {
    text += "等 " + std::to_string(lines.size()) + " 行";
  }
  return text;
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

// The time one hash of each cost takes on this computer, measured once per cost: a login
// that has to hash a field of that cost takes as long.
class HashTimes {
 public:
  double secondsFor(const PasswordHash& hash) {
    for (const auto& [measured, seconds] : measured_) {
      if (measured.costsAs(hash)) {
        return seconds;
      }
    }
    // The shortest of three: the first ones also pay for the library's start and for memory the
    // system has not handed out before, which a login's later hashes do not.
    const double seconds = std::min({timeOne(hash), timeOne(hash), timeOne(hash)});
    measured_.emplace_back(hash, seconds);
    return seconds;
  }

 private:
  static double timeOne(const PasswordHash& hash) {
    const auto start = std::chrono::steady_clock::now();
    // A password as a wrong login types one (libgcrypt takes no empty one); the verdict is not
    // wanted.
    static_cast<void>(hash.matches("a wrong password"));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
  }

  std::vector<std::pair<PasswordHash, double>> measured_;
};

// "约 2.7 秒", "约 29 秒", "不到 0.1 秒".
std::string secondsText(double seconds) {
  if (seconds < 0.1) {
    return "不到 0.1 秒";
  }
  std::ostringstream text;
  text << "约 " << std::fixed << std::setprecision(seconds < 10 ? 1 : 0) << seconds << " 秒";
  return text.str();
}

}  // namespace

UsersFileCheck::UsersFileCheck(const std::string& bytes) {
  // The file's encoding by the rule that mathpaper-print reads a paper by; the lines of a file in
  // UTF-8 or GBK are then read as the login reads them, byte for byte.
  const platform::NotepadText text = platform::notepadTextOf(bytes);
  inGbk = text.kind == TextKind::kGbk;
  switch (text.kind) {
    case TextKind::kUtf16:
    case TextKind::kUtf16WithoutMark:
      add(0, true,
          "文件是 UTF-16 编码" + platform::notepadCalls(text.kind, text.bigEndian) +
              "，程序只读 UTF-8：没有一个账号能登录。" + notepadFix());
      break;
    case TextKind::kNotText:
      add(0, true,
          "文件不是文字，看起来是别的文件（图片、文档或程序），不是账号文件（是不是选错了文件？）"
          "。");
      return;
    case TextKind::kGbk:
      add(0, true,
          "文件不是 UTF-8 编码，看起来是 GBK" + platform::notepadCalls(text.kind) +
              "：含有中文的行无法按原意登录，下面逐行列出。" + notepadFix());
      break;
    case TextKind::kOtherEncoding:
      add(0, true,
          "文件不是 UTF-8 编码：含有其他字节的行无法按原意登录，下面逐行列出。" + notepadFix());
      break;
    case TextKind::kUtf8:
      break;
  }
  if (text.kind == TextKind::kUtf16 || text.kind == TextKind::kUtf16WithoutMark) {
    // No line logs in, whatever it holds; the count is of the lines the teacher sees. Without a
    // mark the bytes look like little endian, as Notepad never writes big endian without one.
    std::istringstream in(text.kind == TextKind::kUtf16 ? text.utf8
                                                        : unicode::utf8FromUtf16(bytes, false));
    std::string line;
    while (platform::readInputLine(in, line)) {
      ++lineCount;
    }
    return;
  }
  startsWithMark = bytes.rfind(kByteOrderMark, 0) == 0;
  std::istringstream in(bytes);
  std::string line;
  while (platform::readInputLine(in, line)) {
    checkLine(++lineCount, line);
  }
  checkSomeAccountLogsIn();
  checkAccounts();
  checkHashFields();
  const auto plain = std::count_if(accounts.begin(), accounts.end(), [](const Account& account) {
    return !PasswordHash::isHashField(account.password);
  });
  if (plain > 0) {
    add(0, false,
        "有 " + std::to_string(plain) + " 个明文密码。明文密码可以继续用；想把密码藏起来，" +
            kHashPasswordHow +
            "，输入这个密码，用它输出的一串（以 $argon2id$ 开头）替换那一行的密码。");
  }
}

void UsersFileCheck::checkLine(std::size_t number, std::string line) {
  if (number == 1 && startsWithMark) {
    line.erase(0, std::char_traits<char>::length(kByteOrderMark));
    if (line.empty()) {
      add(number, false, "文件以 BOM（字节顺序标记）开头，但第一行是空行，不影响登录。");
    } else {
      add(number, true,
          std::string("文件以 BOM（字节顺序标记）开头：这一行的学段读不出来，账号登录后学段是"
                      "“未知”，不能出题。") +
              notepadFix() +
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
  if (!account) {
    if (!inGbk && !isUtf8(line)) {
      add(number, true, "含有不是 UTF-8 的字节：用这些字写的学段、账号和密码都对不上。");
    }
    add(number, true,
        "分成 " + std::to_string(splitFields(line, ' ').size()) +
            " 项，应为 3 项：学段 账号 密码，各用一个空格分开。这一行不是账号，无法登录。");
    return;
  }
  bool logsIn = checkTypedBytes(number, *account);
  if (PasswordHash::isHashField(account->password)) {
    if (!PasswordHash::parse(account->password)) {
      logsIn = false;
      add(number, true,
          std::string("密码项以 $argon2id$ 开头，却不是程序认得的哈希（格式不对或参数超出范围）："
                      "这个账号无法登录。请") +
              kHashPasswordHow + "，重新生成。");
    }
  } else {
    add(number, false, "密码是明文。");
  }
  accounts.push_back({number, account->name, account->password, account->levelWord,
                      accountDirectory(account->name), logsIn});
}

bool UsersFileCheck::checkTypedBytes(std::size_t number, const AccountLine& account) {
  // What a teacher types reaches the login as UTF-8: in a GBK file every field with a Chinese
  // character differs from it, elsewhere a field that is no UTF-8.
  const auto typable = [this](const std::string& field) {
    return inGbk ? isAscii(field) : isUtf8(field);
  };
  const bool nameTypable = typable(account.name);
  const bool passwordTypable = typable(account.password);
  if (!nameTypable || !passwordTypable) {
    std::string which;
    if (!nameTypable) {
      which = "账号" + shown(account.name);
    }
    if (!passwordTypable) {
      which += which.empty() ? "密码" : "和密码";
    }
    add(number, true,
        which + "含有" +
            (inGbk ? " " + gbkAsNotepadCallsIt() + "编码的中文" : "不是 UTF-8 的字节") +
            "：登录时输入的字是 UTF-8，与这些字节对不上，这一行的账号无法登录。");
  }
  const bool logsIn = nameTypable && passwordTypable;
  const std::string gbkLevel = gbkLevelWord(account.levelWord);
  if (!gbkLevel.empty() && logsIn) {
    add(number, true,
        "学段是 " + gbkAsNotepadCallsIt() + "编码的“" + gbkLevel +
            "”，程序认不出：账号能登录，但学段是“未知”，不能出题。" + notepadFix());
  } else if (gbkLevel.empty() && !papers::levelNumberOfWord(account.levelWord)) {
    const bool wordTypable = typable(account.levelWord);
    add(number, true,
        "学段" + shown(account.levelWord) +
            (wordTypable ? ""
             : inGbk     ? "（" + gbkAsNotepadCallsIt() + "编码）"
                         : "（含有不是 UTF-8 的字节）") +
            "不是 " + papers::levelWords("、") + " 之一：" +
            (logsIn ? "账号能登录，但学段是“未知”，不能出题。"
                    : "即使账号能登录，学段也是“未知”，不能出题。"));
  }
  return logsIn;
}

void UsersFileCheck::checkSomeAccountLogsIn() {
  if (std::any_of(accounts.begin(), accounts.end(),
                  [](const Account& account) { return account.logsIn; })) {
    return;
  }
  std::string why;
  if (lineCount == 0) {
    why = "文件是空的。";
  } else if (accounts.empty()) {
    why = "没有一行是一个账号。";
  } else {
    why = "分成三项的行，登录时都对不上（原因见各行）。";
  }
  add(0, true,
      "没有能登录的账号：" + why +
          "每行写一个账号：学段 账号 密码，各用一个空格分开，例如：小学 张三 123");
}

void UsersFileCheck::checkAccounts() {
  // The first line of each name and password, of each name, and of each folder with the first
  // line of another name there; the same for the folders as Windows compares them, by case.
  struct FolderLines {
    std::size_t first;              // the index of the folder's first account
    std::size_t otherName = kNone;  // the first account there of another class
  };
  std::map<std::pair<std::string, std::string>, std::size_t> firstOfPair;
  std::map<std::string, std::size_t> firstOfName;
  std::map<std::string, FolderLines> firstInFolder;
  std::map<std::string, FolderLines> firstInFolderByCase;
  // The topmost account above `later` under `key` for which `differs` holds, or kNone;
  // records `later` under `key`. `differs` tells two classes apart (by name, by folder), so an
  // account of the first one's class differs from the same accounts as the first one does.
  const auto firstOther = [this](std::map<std::string, FolderLines>& lines, const std::string& key,
                                 std::size_t later, const auto& differs) {
    const auto [entry, isNew] = lines.try_emplace(key, FolderLines{later});
    if (isNew) {
      return kNone;
    }
    FolderLines& folder = entry->second;
    if (differs(accounts[folder.first], accounts[later])) {
      if (folder.otherName == kNone) {
        folder.otherName = later;
      }
      return folder.first;
    }
    return folder.otherName;
  };
  for (std::size_t later = 0; later < accounts.size(); ++later) {
    const Account& account = accounts[later];
    const auto [pair, newPair] = firstOfPair.try_emplace({account.name, account.password}, later);
    const auto [name, newName] = firstOfName.try_emplace(account.name, later);
    const std::size_t sameFolder =
        firstOther(firstInFolder, account.folder, later,
                   [](const Account& a, const Account& b) { return a.name != b.name; });
    const std::size_t caseFolder =
        firstOther(firstInFolderByCase, lowerCase(account.folder), later,
                   [](const Account& a, const Account& b) { return a.folder != b.folder; });
    if (!newPair) {
      const Account& above = accounts[pair->second];
      add(account.line, true,
          "账号和密码与第 " + std::to_string(above.line) +
              " 行相同：登录时总是用上面那一行，学段是" + shown(above.level) +
              "，这一行不起作用。");
      continue;
    }
    if (!newName) {
      const Account& above = accounts[name->second];
      add(account.line, false,
          "账号" + shown(account.name) + "在第 " + std::to_string(above.line) +
              " 行也有，密码不同：两行共用试卷文件夹 " + shownFolder(account.folder) +
              " 和出题历史；用哪个密码登录，就用哪一行的学段。");
    }
    if (sameFolder != kNone) {
      const Account& above = accounts[sameFolder];
      add(account.line, true,
          "账号" + shown(account.name) + "与第 " + std::to_string(above.line) + " 行的账号" +
              shown(above.name) + "共用试卷文件夹 " + shownFolder(account.folder) +
              "：两人的试卷放在一起，出题时也互相避开对方的题目。给其中一个改名可以分开"
              "（例如加上字母或数字）。");
    } else if (caseFolder != kNone) {
      const Account& above = accounts[caseFolder];
      add(account.line, false,
          "账号" + shown(account.name) + "的试卷文件夹 " + shownFolder(account.folder) + " 与第 " +
              std::to_string(above.line) + " 行的 " + shownFolder(above.folder) +
              " 只差大小写：Windows 不分大小写，在 Windows 上两人共用一个文件夹。");
    }
  }
}

void UsersFileCheck::checkHashFields() {
  // Each name's lines with a hash field that no line of the name above holds: the distinct
  // fields that a login as it may have to hash.
  std::set<std::pair<std::string, std::string>> seen;  // name and hash field
  std::map<std::string, std::vector<std::size_t>> linesOfName;
  std::map<std::string, std::vector<PasswordHash>> hashesOfName;
  for (const Account& account : accounts) {
    std::optional<PasswordHash> hash = PasswordHash::parse(account.password);
    if (hash && seen.emplace(account.name, account.password).second) {
      linesOfName[account.name].push_back(account.line);
      hashesOfName[account.name].push_back(std::move(*hash));
    }
  }
  HashTimes times;
  for (const auto& [name, lines] : linesOfName) {
    if (lines.size() < 2) {
      continue;
    }
    const std::vector<PasswordHash>& hashes = hashesOfName[name];
    const double seconds = std::accumulate(
        hashes.begin(), hashes.end(), 0.0,
        [&times](double sum, const auto& hash) { return sum + times.secondsFor(hash); });
    add(lines.front(), false,
        "账号" + shown(name) + "在" + lineList(lines) + "有 " + std::to_string(lines.size()) +
            " 个不同的密码哈希：每次以这个账号登录，程序要从上往下逐个计算这些哈希，直到对上为"
            "止，密码输错时 " +
            std::to_string(lines.size()) + " 个都要算，在这台电脑上一次要" + secondsText(seconds) +
            "。只留一行，或者让这几行用同一个哈希。");
  }
}

std::string UsersFileCheck::shown(const std::string& text) const {
  if (inGbk && !isAscii(text)) {
    const std::optional<std::string> decoded = platform::utf8FromGbk(text);
    if (decoded && isPrintableUtf8(*decoded)) {
      return "“" + *decoded + "”";
    }
  }
  return quoted(text);
}

void UsersFileCheck::add(std::size_t line, bool problem, const std::string& text) {
  findings.push_back({line, problem, text});
}

bool UsersFileCheck::clean() const {
  return std::none_of(findings.begin(), findings.end(),
                      [](const Finding& finding) { return finding.problem; });
}

std::string UsersFileCheck::report() const {
  // The findings of the whole file first, then by line, each line's in the order found.
  std::vector<const Finding*> ordered;
  ordered.reserve(findings.size());
  std::size_t size = 0;
  for (const Finding& finding : findings) {
    ordered.push_back(&finding);
    size += finding.text.size() + 32;
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Finding* a, const Finding* b) { return a->line < b->line; });
  std::string text;
  text.reserve(size + 256);
  std::set<std::size_t> linesWithProblems;
  std::size_t problems = 0;
  std::size_t notes = 0;
  for (const Finding* finding : ordered) {
    text += finding->line == 0 ? "整个文件：" : "第 " + std::to_string(finding->line) + " 行：";
    text += finding->problem ? "" : "（提示）";
    text += finding->text;
    text += '\n';
    if (finding->problem) {
      ++problems;
      linesWithProblems.insert(finding->line);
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
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) {
    err << "找不到账号文件 " << shownName << "。" << std::endl;
    return 1;
  }
  if (fs::is_directory(status)) {
    err << shownName << " 是一个文件夹，不是账号文件。" << std::endl;
    return 1;
  }
  if (!fs::is_regular_file(status)) {
    err << shownName << " 不是普通文件，不是账号文件。" << std::endl;
    return 1;
  }
  // Opened as the login opens it, in text mode, so that the same line ends reach the lines.
  std::ifstream in(path);
  std::string bytes(kMostBytes + 1, '\0');
  if (in) {
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (!in && !in.eof()) {
    err << "无法读取账号文件 " << shownName << "（没有权限，或者它不是普通文件）。" << std::endl;
    return 1;
  }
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

}  // namespace accounts
