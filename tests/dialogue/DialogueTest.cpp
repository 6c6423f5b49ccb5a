// Runs the real mathpaper on every case file of DIALOGUE_CASES_DIR. A case gives the account
// file, the files to lay out beforehand, the typed input, the exact standard output, standard
// error and exit status, and the papers the run must leave behind; README.md beside this file
// describes the format. Each case runs in a fresh directory tree of its own:
//
//   root/work/       the program's working directory, holding users.txt
//   root/paper/      where the papers land (../paper/ as the program sees it)
//
// After the run every file below root is accounted for: what was laid out is unchanged, and
// every new file is one of the papers the case expects, in the paper format and free of repeats.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "QuestionGrammar.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 10;
const char* const kSeparator = "========================================";

// ---------------------------------------------------------------------------------------------
// Reading a case file

struct ExpectedPaper {
  std::string pattern;  // path below root, with placeholders
  int questions = 0;
  std::string level;  // 小学, 初中 or 高中
  int line = 0;
};

struct FixtureStep {
  std::vector<std::string> words;  // directive and its arguments, unescaped
  std::string content;             // rest of the line of "file" and "stamps", unescaped
  int line = 0;
};

struct Case {
  std::string file;
  std::optional<std::string> users;
  std::string input;
  std::string output;
  std::string errors;
  int status = 0;
  std::vector<FixtureStep> fixture;
  std::vector<ExpectedPaper> papers;
};

struct SectionLine {
  std::string text;
  int number;
};

[[noreturn]] void caseError(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Decodes \\ \r \n \t \xHH. A trailing \c means "no line end after this line"; it is allowed
// only where `noLineEnd` is given.
std::string unescape(const std::string& file, int line, const std::string& text,
                     bool* noLineEnd = nullptr) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      result += text[i];
      continue;
    }
    if (i + 1 == text.size()) {
      caseError(file, line, "a lone backslash ends the line (write \\\\ for a backslash)");
    }
    const char code = text[++i];
    switch (code) {
      case '\\':
        result += '\\';
        break;
      case 'r':
        result += '\r';
        break;
      case 'n':
        result += '\n';
        break;
      case 't':
        result += '\t';
        break;
      case 'x': {
        const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          caseError(file, line, "\\x needs two hexadecimal digits");
        }
        result += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      case 'c':
        if (noLineEnd == nullptr || i + 1 != text.size()) {
          caseError(file, line, "\\c may stand only at the end of a text line");
        }
        *noLineEnd = true;
        break;
      default:
        caseError(file, line, std::string("unknown escape \\") + code);
    }
  }
  return result;
}

std::string menuText(const std::string& level) {
  return std::string(kSeparator) + "\n正在为 " + level +
         " 出题\n选项：\n1. 输入10-30的数字：生成对应数量的题目\n2. "
         "输入'切换为小学/初中/高中'：切换出题难度\n3. 输入-1：退出当前用户，重新登陆\n请输入指令: "
         "\n>";
}

// A macro stands for program output up to and including a prompt, so it brings no line end:
// what the program writes next continues on the prompt's line.
std::string expandMacro(const std::string& file, int line, const std::string& text) {
  std::string choice = std::string(kSeparator) + "\n在此处输入您的选择：";
  if (text == "@choice") {
    return choice;
  }
  if (text == "@login") {
    return "0. 退出系统\n1. 登录\n" + choice;
  }
  if (text == "@credentials") {
    return "请输入账号和密码（空格分隔）：\n>";
  }
  const std::string menu = "@menu ";
  if (text.compare(0, menu.size(), menu) == 0 && text.size() > menu.size()) {
    return menuText(text.substr(menu.size()));
  }
  caseError(file, line, "unknown macro " + text);
}

std::string sectionText(const std::string& file, const std::vector<SectionLine>& lines,
                        bool macros) {
  std::string text;
  for (const SectionLine& line : lines) {
    if (macros && !line.text.empty() && line.text[0] == '@') {
      text += expandMacro(file, line.number, line.text);
      continue;
    }
    bool noLineEnd = false;
    text += unescape(file, line.number, line.text, &noLineEnd);
    if (!noLineEnd) {
      text += '\n';
    }
  }
  return text;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    result.push_back(word);
  }
  return result;
}

// Fixture steps are words separated by single spaces; "file PATH CONTENT" and
// "stamps DIR SECONDS CONTENT" take the rest of the line as the content, spaces and all.
FixtureStep fixtureStep(const std::string& file, const SectionLine& line) {
  const std::string& text = line.text;
  const std::string directive = text.substr(0, text.find(' '));
  const std::size_t leading = directive == "file" ? 2 : directive == "stamps" ? 3 : 0;
  FixtureStep step;
  step.line = line.number;
  for (std::size_t pos = 0;;) {
    const std::size_t space = text.find(' ', pos);
    step.words.push_back(unescape(file, line.number, text.substr(pos, space - pos)));
    if (space == std::string::npos) {
      break;
    }
    pos = space + 1;
    if (step.words.size() == leading) {
      step.content = unescape(file, line.number, text.substr(pos));
      break;
    }
  }
  return step;
}

int numberField(const std::string& file, int line, const std::string& text) {
  std::size_t end = 0;
  try {
    const int value = std::stoi(text, &end);
    if (end == text.size()) {
      return value;
    }
  } catch (const std::logic_error&) {
  }
  caseError(file, line, "\"" + text + "\" is no number");
}

ExpectedPaper expectedPaper(const std::string& file, const SectionLine& line) {
  const std::vector<std::string> fields = words(line.text);
  if (fields.size() != 3) {
    caseError(file, line.number, "a paper line is PATTERN QUESTIONS LEVEL");
  }
  ExpectedPaper wanted;
  wanted.pattern = unescape(file, line.number, fields[0]);
  wanted.questions = numberField(file, line.number, fields[1]);
  wanted.level = fields[2];
  wanted.line = line.number;
  if (wanted.level != "小学" && wanted.level != "初中" && wanted.level != "高中") {
    caseError(file, line.number, "the level of a paper is 小学, 初中 or 高中");
  }
  return wanted;
}

Case readCase(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  const std::string file = fs::path(path).filename().string();
  std::map<std::string, std::vector<SectionLine>> sections;
  std::string current;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.find('\r') != std::string::npos) {
      caseError(file, number, "a raw carriage return (write \\r)");
    }
    // Blanks at the end of a line are easily lost in editing; they have to be written out.
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
      caseError(file, number, "a blank at the end of the line (write \\x20 or \\t)");
    }
    if (text.compare(0, 4, "--- ") == 0) {
      current = text.substr(4);
      if (sections.count(current) != 0) {
        caseError(file, number, "section " + current + " given twice");
      }
      sections[current];
      continue;
    }
    if (current.empty()) {
      if (!text.empty() && text[0] != '#') {
        caseError(file, number, "text before the first section must be a # comment");
      }
      continue;
    }
    sections[current].push_back({text, number});
  }

  Case c;
  c.file = file;
  for (const auto& [name, lines] : sections) {
    if (name == "users.txt") {
      c.users = sectionText(file, lines, false);
    } else if (name == "stdin") {
      c.input = sectionText(file, lines, false);
    } else if (name == "stdout") {
      c.output = sectionText(file, lines, true);
    } else if (name == "stderr") {
      c.errors = sectionText(file, lines, true);
    } else if (name == "status") {
      if (lines.size() != 1) {
        caseError(file, lines.empty() ? 0 : lines[0].number, "status is one number");
      }
      c.status = numberField(file, lines[0].number, lines[0].text);
    } else if (name == "fixture" || name == "papers") {
      for (const SectionLine& line : lines) {
        if (words(line.text).empty()) {
          continue;
        }
        if (name == "fixture") {
          c.fixture.push_back(fixtureStep(file, line));
        } else {
          c.papers.push_back(expectedPaper(file, line));
        }
      }
    } else {
      caseError(file, 0, "unknown section " + name);
    }
  }
  if (sections.count("stdout") == 0) {
    caseError(file, 0, "a case needs its stdout section");
  }
  return c;
}

// ---------------------------------------------------------------------------------------------
// Time stamps and patterns

// Length of a decimal number without leading zeros at `pos` (at most `digits` long), else 0.
std::size_t scanNumber(const std::string& text, std::size_t pos, std::size_t digits) {
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
    return 0;
  }
  if (text[pos] == '0') {
    return 1;
  }
  std::size_t end = pos;
  while (end < text.size() && end - pos < digits && text[end] >= '0' && text[end] <= '9') {
    ++end;
  }
  return end - pos;
}

// Length of year-month-day-hour-minute-second at `pos`, else 0.
std::size_t scanTime(const std::string& text, std::size_t pos) {
  std::size_t end = pos;
  for (int field = 0; field < 6; ++field) {
    if (field > 0) {
      if (end >= text.size() || text[end] != '-') {
        return 0;
      }
      ++end;
    }
    const std::size_t length = scanNumber(text, end, field == 0 ? 4 : 2);
    if (length == 0) {
      return 0;
    }
    end += length;
  }
  return end - pos;
}

// Length of a paper number from 2 on at `pos`, else 0.
std::size_t scanCopy(const std::string& text, std::size_t pos) {
  const std::size_t length = scanNumber(text, pos, 6);
  return length == 0 || (length == 1 && text[pos] < '2') ? 0 : length;
}

// Placeholders: <time> is a time stamp, <n> a number from 2 on, <stamp> a time stamp with or
// without "_" and such a number after it. Everything else is literal.
struct Piece {
  enum Kind { kLiteral, kTime, kCopy, kStamp } kind;
  std::string text;
};

std::vector<Piece> pieces(const std::string& pattern) {
  std::vector<Piece> result;
  std::string literal;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::array<std::pair<const char*, Piece::Kind>, 3> holders = {
        {{"<time>", Piece::kTime}, {"<n>", Piece::kCopy}, {"<stamp>", Piece::kStamp}}};
    bool found = false;
    for (const auto& [name, kind] : holders) {
      if (pattern.compare(i, std::strlen(name), name) == 0) {
        result.push_back({Piece::kLiteral, literal});
        result.push_back({kind, std::string()});
        literal.clear();
        i += std::strlen(name);
        found = true;
        break;
      }
    }
    if (!found) {
      literal += pattern[i++];
    }
  }
  result.push_back({Piece::kLiteral, literal});
  return result;
}

struct Matcher {
  const std::vector<Piece>& parts;
  const std::string& text;
  std::vector<std::string> times;  // the time stamps matched, in order
  std::size_t furthest = 0;        // how far into `text` the pattern held

  bool match(std::size_t part, std::size_t pos) {
    furthest = std::max(furthest, pos);
    if (part == parts.size()) {
      return pos == text.size();
    }
    const Piece& piece = parts[part];
    if (piece.kind == Piece::kLiteral) {
      std::size_t same = 0;
      while (same < piece.text.size() && pos + same < text.size() &&
             piece.text[same] == text[pos + same]) {
        ++same;
      }
      furthest = std::max(furthest, pos + same);
      return same == piece.text.size() && match(part + 1, pos + same);
    }
    if (piece.kind == Piece::kCopy) {
      const std::size_t length = scanCopy(text, pos);
      return length != 0 && match(part + 1, pos + length);
    }
    const std::size_t length = scanTime(text, pos);
    if (length == 0) {
      return false;
    }
    times.push_back(text.substr(pos, length));
    const std::size_t end = pos + length;
    if (piece.kind == Piece::kStamp && end < text.size() && text[end] == '_') {
      const std::size_t copy = scanCopy(text, end + 1);
      if (copy != 0 && match(part + 1, end + 1 + copy)) {
        return true;
      }
    }
    if (match(part + 1, end)) {
      return true;
    }
    times.pop_back();
    return false;
  }
};

std::optional<std::vector<std::string>> matchPattern(const std::string& pattern,
                                                     const std::string& text,
                                                     std::size_t* furthest = nullptr) {
  const std::vector<Piece> parts = pieces(pattern);
  Matcher matcher{parts, text, {}, 0};
  const bool matched = matcher.match(0, 0);
  if (furthest != nullptr) {
    *furthest = matcher.furthest;
  }
  if (!matched) {
    return std::nullopt;
  }
  return matcher.times;
}

std::string stampOf(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::ostringstream out;
  out << local.tm_year + 1900 << '-' << local.tm_mon + 1 << '-' << local.tm_mday << '-'
      << local.tm_hour << '-' << local.tm_min << '-' << local.tm_sec;
  return out.str();
}

// The moment a time stamp names, or nothing when its fields are no valid local time.
std::optional<std::time_t> timeOf(const std::string& stamp) {
  std::tm local{};
  char dash = 0;
  std::istringstream in(stamp);
  in >> local.tm_year >> dash >> local.tm_mon >> dash >> local.tm_mday >> dash >> local.tm_hour >>
      dash >> local.tm_min >> dash >> local.tm_sec;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  if (!in || when == -1 || stampOf(when) != stamp) {
    return std::nullopt;
  }
  return when;
}

// ---------------------------------------------------------------------------------------------
// Showing texts

std::string visible(const std::string& text) {
  if (text.empty()) {
    return "    (empty)\n";
  }
  std::string result;
  int number = 1;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart) {
      const std::string label = std::to_string(number++);
      result += std::string(4 - std::min<std::size_t>(4, label.size()), ' ') + label + "| ";
      lineStart = false;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      result += '\n';
      lineStart = true;
    } else if (c == '\r') {
      result += "\\r";
    } else if (c == '\t') {
      result += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      const char* const hex = "0123456789ABCDEF";
      result += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
    } else {
      result += c;
    }
  }
  if (!lineStart) {
    result += "   (no line end)\n";
  }
  return result;
}

void expectText(const std::string& stream, const std::string& expected, const std::string& actual,
                std::vector<std::string>& times) {
  std::size_t furthest = 0;
  const auto matched = matchPattern(expected, actual, &furthest);
  if (matched) {
    times.insert(times.end(), matched->begin(), matched->end());
    return;
  }
  const std::size_t line =
      1 + std::count(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(furthest), '\n');
  ADD_FAILURE() << stream << " differs from line " << line << " on (byte " << furthest << ")\n"
                << "expected:\n"
                << visible(expected) << "actual:\n"
                << visible(actual);
}

// ---------------------------------------------------------------------------------------------
// Questions

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The level that a level label of the papers section names.
Grade gradeOfLabel(const std::string& level) {
  if (level == "初中") {
    return Middle;
  }
  return level == "高中" ? High : Primary;
}

// Splits a paper into its questions; the fault when it is not exactly "1." question "\n\n",
// "2." question "\n\n" and so on.
std::string splitPaper(const std::string& text, std::vector<std::string>& questions) {
  std::size_t pos = 0;
  for (int n = 1; pos < text.size(); ++n) {
    const std::string number = std::to_string(n) + ".";
    if (text.compare(pos, number.size(), number) != 0) {
      return "question " + std::to_string(n) + " does not begin with \"" + number + "\"";
    }
    pos += number.size();
    const std::size_t end = text.find('\n', pos);
    if (end == std::string::npos || text.compare(end, 2, "\n\n") != 0) {
      return "question " + std::to_string(n) + " is not followed by an empty line";
    }
    questions.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return {};
}

// What the program's reader takes from an earlier paper: the text after the first full stop of
// every line that has one.
std::vector<std::string> historyOf(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const std::size_t dot = line.find('.');
    if (dot != std::string::npos) {
      result.push_back(line.substr(dot + 1));
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// The directory tree of a case

struct Entry {
  fs::file_type type = fs::file_type::none;
  std::string data;  // a file's content, a link's target
};

using Tree = std::map<std::string, Entry>;  // by path relative to root

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// Walks the tree below `directory` without following any symlink: a link is recorded with its
// target, whatever it points at (even at itself).
void collect(const fs::path& root, const fs::path& directory, Tree& tree) {
  for (const fs::directory_entry& item : fs::directory_iterator(directory)) {
    Entry entry;
    entry.type = item.symlink_status().type();
    if (entry.type == fs::file_type::regular) {
      entry.data = readFile(item.path());
    } else if (entry.type == fs::file_type::symlink) {
      entry.data = fs::read_symlink(item.path()).string();
    }
    tree[item.path().lexically_relative(root).generic_string()] = entry;
    if (entry.type == fs::file_type::directory) {
      collect(root, item.path(), tree);
    }
  }
}

Tree snapshot(const fs::path& root) {
  Tree tree;
  collect(root, root, tree);
  return tree;
}

const char* kindName(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
      return "file";
    case fs::file_type::directory:
      return "directory";
    case fs::file_type::symlink:
      return "symlink";
    default:
      return "special file";
  }
}

// A fresh root for one case, with the tmpfs mounts the case asked for; all gone afterwards.
class CaseRoot {
 public:
  CaseRoot() {
    const fs::path base = fs::temp_directory_path() / "mathpaper-dialogue-XXXXXX";
    std::string name = base.string();
    if (mkdtemp(name.data()) == nullptr) {
      throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    }
    root_ = name;
    fs::create_directory(root_ / "work");
  }
  ~CaseRoot() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
      umount2(it->c_str(), MNT_DETACH);
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  CaseRoot(const CaseRoot&) = delete;
  CaseRoot& operator=(const CaseRoot&) = delete;

  const fs::path& root() const { return root_; }
  fs::path work() const { return root_ / "work"; }

  // Lays out one fixture step. Gives the reason when the step cannot be done here and the case
  // has to be skipped.
  std::string apply(const Case& c, const FixtureStep& step) {
    const std::vector<std::string>& w = step.words;
    const auto need = [&](std::size_t count, const char* form) {
      if (w.size() != count) {
        caseError(c.file, step.line, std::string("the form is: ") + form);
      }
    };
    if (w.empty()) {
      caseError(c.file, step.line, "empty fixture step");
    }
    const std::string& directive = w[0];
    const fs::path path = w.size() > 1 ? inside(c, step, w[1]) : fs::path();
    if (directive == "dir") {
      need(2, "dir PATH");
      fs::create_directories(path);
    } else if (directive == "file") {
      need(2, "file PATH CONTENT");
      fs::create_directories(path.parent_path());
      writeFile(path, step.content);
    } else if (directive == "symlink") {
      need(3, "symlink PATH TARGET");
      fs::create_directories(path.parent_path());
      fs::create_symlink(w[2], path);
    } else if (directive == "stamps") {
      need(3, "stamps DIR SECONDS CONTENT");
      fs::create_directories(path);
      const std::time_t now = std::time(nullptr);
      for (int second = 0; second <= numberField(c.file, step.line, w[2]); ++second) {
        writeFile(path / (stampOf(now + second) + ".txt"), step.content);
      }
    } else if (directive == "tmpfs") {
      need(3, "tmpfs PATH SIZE");
      return mountTmpfs(path, w[2]);
    } else if (directive == "fill") {
      need(2, "fill PATH");
      fill(c, step, path);
    } else {
      caseError(c.file, step.line, "unknown fixture step " + directive);
    }
    return {};
  }

 private:
  fs::path inside(const Case& c, const FixtureStep& step, const std::string& relative) const {
    const fs::path path(relative);
    for (const fs::path& part : path) {
      if (part == "..") {
        caseError(c.file, step.line, "a fixture path stays below the case root");
      }
    }
    if (path.empty() || path.is_absolute()) {
      caseError(c.file, step.line, "a fixture path is relative to the case root");
    }
    return root_ / path;
  }

  std::string mountTmpfs(const fs::path& path, const std::string& size) {
    if (geteuid() != 0) {
      return "a small file system for this case needs root to mount; run as root to check it";
    }
    fs::create_directories(path);
    const std::string options = "size=" + size;
    if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      return "mounting a tmpfs failed here (" + std::string(std::strerror(errno)) + ")";
    }
    mounts_.push_back(path);
    return {};
  }

  // Fills the tmpfs that holds `path` until no byte more fits. Refuses any other file system,
  // so that a mistaken case never fills a real disk.
  void fill(const Case& c, const FixtureStep& step, const fs::path& path) const {
    const bool onOwnMount = std::any_of(mounts_.begin(), mounts_.end(), [&](const fs::path& m) {
      return startsWith(path.string(), m.string() + "/");
    });
    if (!onOwnMount) {
      caseError(c.file, step.line, "fill works only below a tmpfs of the case");
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      throw std::runtime_error("cannot create " + path.string());
    }
    const std::string block(4096, 'x');
    ssize_t written = 0;
    do {
      written = write(fd, block.data(), block.size());
    } while (written > 0);
    const int error = errno;
    close(fd);
    if (written < 0 && error != ENOSPC) {
      throw std::runtime_error("filling " + path.string() + ": " + std::strerror(error));
    }
  }

  fs::path root_;
  std::vector<fs::path> mounts_;
};

// ---------------------------------------------------------------------------------------------
// Running the program

struct Outcome {
  std::string output;
  std::string errors;
  std::string ending;  // how the process ended, when it did not simply exit
  int status = -1;
  std::time_t start = 0;
  std::time_t end = 0;
};

void setNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Moves bytes between the parent's pipe ends and the buffers until both output pipes are
// closed or the deadline has passed. False on timeout.
bool pump(int in, int out, int err, const std::string& input, Outcome& run, std::time_t deadline) {
  std::size_t sent = 0;
  if (input.empty()) {
    close(in);
    in = -1;
  }
  std::array<char, 4096> buffer{};
  while (out >= 0 || err >= 0) {
    const std::time_t left = deadline - std::time(nullptr);
    if (left <= 0) {
      for (const int fd : {in, out, err}) {
        if (fd >= 0) {
          close(fd);
        }
      }
      return false;
    }
    std::array<pollfd, 3> fds = {{{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), static_cast<int>(left * 1000)) < 0 && errno != EINTR) {
      throw std::runtime_error("poll: " + std::string(std::strerror(errno)));
    }
    if (in >= 0 && fds[0].revents != 0) {
      const ssize_t n = write(in, input.data() + sent, input.size() - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      }
      // A program that stops reading early closes its end; the rest of the input is moot.
      if (sent == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close(in);
        in = -1;
      }
    }
    const std::array<int*, 2> outputs = {&out, &err};
    const std::array<std::string*, 2> sinks = {&run.output, &run.errors};
    for (int i = 0; i < 2; ++i) {
      if (*outputs[i] < 0 || fds[i + 1].revents == 0) {
        continue;
      }
      const ssize_t n = read(*outputs[i], buffer.data(), buffer.size());
      if (n > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        int& end = *outputs[i];
        close(end);
        end = -1;
      }
    }
  }
  if (in >= 0) {
    close(in);
  }
  return true;
}

void finish(pid_t pid, bool inTime, std::time_t deadline, Outcome& run) {
  int status = 0;
  while (inTime && waitpid(pid, &status, WNOHANG) == 0) {
    if (std::time(nullptr) >= deadline) {
      inTime = false;
      break;
    }
    usleep(10000);
  }
  if (!inTime) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    run.ending = "did not end within " + std::to_string(kTimeoutSeconds) + " s and was killed";
    return;
  }
  if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.ending = "was killed by signal " + std::to_string(WTERMSIG(status));
  }
}

Outcome runProgram(const fs::path& work, const std::string& input) {
  // Input the program leaves unread must not end this test through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  if (pipe2(in.data(), O_CLOEXEC) != 0 || pipe2(out.data(), O_CLOEXEC) != 0 ||
      pipe2(err.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }
  const std::string program = MATHPAPER_EXECUTABLE;
  const std::string directory = work.string();
  const std::array<char*, 2> argv = {const_cast<char*>(program.c_str()), nullptr};

  Outcome run;
  run.start = std::time(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
  }
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0 || dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 ||
        dup2(err[1], 2) < 0) {
      _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  for (const int fd : {in[1], out[0], err[0]}) {
    setNonBlocking(fd);
  }
  const std::time_t deadline = run.start + kTimeoutSeconds;
  const bool inTime = pump(in[1], out[0], err[0], input, run, deadline);
  finish(pid, inTime, deadline, run);
  run.end = std::time(nullptr);
  return run;
}

// ---------------------------------------------------------------------------------------------
// The files left behind

struct PaperFile {
  std::string path;
  std::tuple<std::time_t, int, std::string> order;  // time stamp, copy number, path
};

// Sorts the new files by the moment their names give, so that the case lists its papers in the
// order it ordered them.
std::vector<PaperFile> inOrder(const std::vector<std::string>& paths) {
  std::vector<PaperFile> files;
  for (const std::string& path : paths) {
    const std::string name = fs::path(path).filename().string();
    const std::size_t length = scanTime(name, 0);
    std::optional<std::time_t> when;
    int copy = 1;
    if (length != 0) {
      when = timeOf(name.substr(0, length));
      if (name.compare(length, 1, "_") == 0 && scanCopy(name, length + 1) != 0) {
        copy = std::stoi(name.substr(length + 1));
      }
    }
    files.push_back({path, {when.value_or(0x7fffffff), copy, path}});
  }
  std::sort(files.begin(), files.end(),
            [](const PaperFile& a, const PaperFile& b) { return a.order < b.order; });
  return files;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Every earlier entry is still there as it was; reports each new entry that is no directory.
std::vector<std::string> newFiles(const Tree& before, const Tree& after,
                                  std::set<std::string>& newDirectories) {
  for (const auto& [path, entry] : before) {
    const auto now = after.find(path);
    if (now == after.end()) {
      ADD_FAILURE() << "the " << kindName(entry.type) << " " << path << " is gone";
    } else if (now->second.type != entry.type || now->second.data != entry.data) {
      ADD_FAILURE() << "the " << kindName(entry.type) << " " << path << " was changed; now:\n"
                    << visible(now->second.data);
    }
  }
  std::vector<std::string> files;
  for (const auto& [path, entry] : after) {
    if (before.count(path) != 0) {
      continue;
    }
    if (entry.type == fs::file_type::directory) {
      newDirectories.insert(path);
    } else if (entry.type == fs::file_type::regular) {
      files.push_back(path);
    } else {
      ADD_FAILURE() << "the run left the " << kindName(entry.type) << " " << path;
    }
  }
  return files;
}

// Paper names with the same time stamp in one directory are the stamp itself, then _2, _3 and
// so on without a gap: the first free name is always the one taken.
void expectNumberedWithoutGaps(const Tree& after, const std::string& paper) {
  const std::string directory = directoryOf(paper);
  const std::string name = fs::path(paper).filename().string();
  const std::size_t length = scanTime(name, 0);
  if (length == 0) {
    return;
  }
  const std::string base = name.substr(0, length);
  std::set<int> copies;
  for (const auto& [path, entry] : after) {
    const std::string other = fs::path(path).filename().string();
    if (directoryOf(path) != directory || !endsWith(other, ".txt")) {
      continue;
    }
    const std::string stem = other.substr(0, other.size() - 4);
    if (stem == base) {
      copies.insert(1);
    } else if (startsWith(stem, base + "_") &&
               scanCopy(stem, length + 1) == stem.size() - length - 1) {
      copies.insert(std::stoi(stem.substr(length + 1)));
    }
  }
  const int highest = copies.empty() ? 0 : *copies.rbegin();
  EXPECT_EQ(static_cast<int>(copies.size()), highest)
      << "the papers of " << directory << " stamped " << base << " skip a number";
}

void expectPaper(const Tree& after, const std::string& path, const ExpectedPaper& wanted,
                 std::map<std::string, std::set<std::string>>& seen) {
  std::vector<std::string> questions;
  const std::string& content = after.at(path).data;
  const std::string fault = splitPaper(content, questions);
  EXPECT_TRUE(fault.empty()) << path << ": " << fault << "\n" << visible(content);
  EXPECT_EQ(static_cast<int>(questions.size()), wanted.questions) << path << "\n"
                                                                  << visible(content);
  std::set<std::string>& account = seen[directoryOf(path)];
  for (const std::string& question : questions) {
    const std::string wrong = question_grammar::violation(gradeOfLabel(wanted.level), question);
    EXPECT_TRUE(wrong.empty()) << path << ": the " << wanted.level << " question \"" << question
                               << "\" " << wrong;
    EXPECT_TRUE(account.insert(question).second)
        << path << ": \"" << question << "\" repeats a question of the account";
  }
}

void expectFiles(const Case& c, const Tree& before, const Tree& after, const Outcome& run) {
  std::set<std::string> newDirectories;
  const std::vector<PaperFile> files = inOrder(newFiles(before, after, newDirectories));

  // The questions each account already had: what its earlier files give as history.
  std::map<std::string, std::set<std::string>> seen;
  for (const auto& [path, entry] : before) {
    if (entry.type == fs::file_type::regular && endsWith(path, ".txt")) {
      const std::vector<std::string> history = historyOf(entry.data);
      seen[directoryOf(path)].insert(history.begin(), history.end());
    }
  }

  std::vector<bool> taken(files.size(), false);
  std::set<std::string> paperDirectories;
  for (const ExpectedPaper& wanted : c.papers) {
    std::size_t i = 0;
    std::optional<std::vector<std::string>> times;
    for (; i < files.size(); ++i) {
      if (!taken[i] && (times = matchPattern(wanted.pattern, files[i].path))) {
        break;
      }
    }
    if (i == files.size()) {
      ADD_FAILURE() << c.file << ":" << wanted.line << ": no new file matches " << wanted.pattern;
      continue;
    }
    taken[i] = true;
    for (const std::string& stamp : *times) {
      const std::optional<std::time_t> when = timeOf(stamp);
      EXPECT_TRUE(when && *when >= run.start && *when <= run.end)
          << files[i].path << " is not stamped with a local time of the run";
    }
    for (std::string d = directoryOf(files[i].path); !d.empty(); d = directoryOf(d)) {
      paperDirectories.insert(d);
    }
    expectPaper(after, files[i].path, wanted, seen);
    expectNumberedWithoutGaps(after, files[i].path);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(taken[i]) << "the run left the file " << files[i].path << ":\n"
                          << visible(after.at(files[i].path).data);
  }
  for (const std::string& directory : newDirectories) {
    EXPECT_TRUE(paperDirectories.count(directory) != 0)
        << "the run left the directory " << directory << " without a paper in it";
  }
}

// ---------------------------------------------------------------------------------------------
// The test

std::vector<std::string> caseFiles() {
  std::vector<std::string> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(DIALOGUE_CASES_DIR)) {
    if (entry.path().extension() == ".case") {
      paths.push_back(entry.path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
  std::string name = fs::path(info.param).stem().string();
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      c = '_';
    }
  }
  return name;
}

class DialogueCase : public testing::TestWithParam<std::string> {};

TEST_P(DialogueCase, GivesExactTranscriptAndFiles) {
  const Case c = readCase(GetParam());
  CaseRoot root;
  if (c.users) {
    writeFile(root.work() / "users.txt", *c.users);
  }
  for (const FixtureStep& step : c.fixture) {
    const std::string skip = root.apply(c, step);
    if (!skip.empty()) {
      GTEST_SKIP() << c.file << ": " << skip;
    }
  }
  const Tree before = snapshot(root.root());

  const Outcome run = runProgram(root.work(), c.input);

  std::vector<std::string> times;
  expectText("standard output", c.output, run.output, times);
  expectText("standard error", c.errors, run.errors, times);
  EXPECT_TRUE(run.ending.empty()) << "the program " << run.ending;
  if (run.ending.empty()) {
    EXPECT_EQ(run.status, c.status) << "exit status";
  }
  for (const std::string& stamp : times) {
    const std::optional<std::time_t> when = timeOf(stamp);
    EXPECT_TRUE(when && *when >= run.start && *when <= run.end)
        << "the output names " << stamp << ", no local time of the run";
  }
  expectFiles(c, before, snapshot(root.root()), run);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogueCase, testing::ValuesIn(caseFiles()), testName);

}  // namespace
