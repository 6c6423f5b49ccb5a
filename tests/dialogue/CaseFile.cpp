/*
 * Turns the text of a dialogue case into a Case. readSections first splits the stream into named
 * sections and keeps each line's number; parseCase then hands every section to the decoder for its
 * kind: sectionText for whole texts, readItems for lists and numberField for the status. Escapes
 * and macros are decoded only in that second step, so a decoded line can never be taken for a
 * section header. Faults are thrown at once as CaseError, so a caller gets either a complete case
 * or none.
 */
#include "CaseFile.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace dialogue {

namespace {

const char* const kSeparator = "========================================";

// A raw line with its number in the case file, counted from 1, kept so that later decoding faults
// can point to it.
struct SectionLine {
  std::string text;
  int number;
};

// The value 0 to 15 of a digit in either case, or -1 for any other character.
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

// Ends at the > of the prompt without a line end, as expandMacro promises.
std::string menuText(const std::string& level) {
  return std::string(kSeparator) + "\n正在为 " + level +
         " 出题\n选项：\n1. 输入10-30的数字：生成对应数量的题目\n2. "
         "输入'切换为小学/初中/高中'：切换出题难度\n3. 输入-1：退出当前用户，重新登陆\n请输入指令: "
         "\n>";
}

// Joins the lines, each with a line end unless it ends in \c or is a macro. Without `macros` a
// leading @ is ordinary text. With it, such text has to be written \x40, since the test looks at
// the line before its escapes are decoded.
std::string sectionText(const std::string& file, const std::vector<SectionLine>& lines,
                        bool macros) {
  std::string text;
  for (const SectionLine& line : lines) {
    if (macros && !line.text.empty() && line.text[0] == '@') {
      text += expandMacro(file, line.number, line.text);
      continue;
    }
    // Set afresh for each line, so a \c affects only its own line.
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

ExpectedPaper expectedPaper(const std::string& file, const SectionLine& line) {
  const std::vector<std::string> fields = words(line.text);
  // Fields are split before the escapes are decoded, so a pattern can hold a blank written as
  // \x20.
  if (fields.size() != 3) {
    throw CaseError(file, line.number, "a paper line is PATTERN QUESTIONS LEVEL");
  }
  ExpectedPaper wanted;
  wanted.pattern = unescape(file, line.number, fields[0]);
  wanted.questions = numberField(file, line.number, fields[1]);
  wanted.level = fields[2];
  wanted.line = line.number;
  if (wanted.level != "小学" && wanted.level != "初中" && wanted.level != "高中") {
    throw CaseError(file, line.number, "the level of a paper is 小学, 初中 or 高中");
  }
  return wanted;
}

Skip skipLine(const std::string& file, const SectionLine& line) {
  // Only the first blank separates, so the reason may hold more of them.
  const std::size_t space = line.text.find(' ');
  if (space == std::string::npos || space + 1 == line.text.size()) {
    throw CaseError(file, line.number, "a skip-on line is PLATFORM REASON");
  }
  return {line.text.substr(0, space), line.text.substr(space + 1)};
}

using Sections = std::map<std::string, std::vector<SectionLine>>;

Sections readSections(const std::string& file, std::istream& in) {
  Sections sections;
  std::string current;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    // This also refuses a file saved with CR LF line ends.
    if (text.find('\r') != std::string::npos) {
      throw CaseError(file, number, "a raw carriage return (write \\r)");
    }
    // Blanks at the end of a line are easily lost in editing; they have to be written out.
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
      throw CaseError(file, number, "a blank at the end of the line (write \\x20 or \\t)");
    }
    if (text.compare(0, 4, "--- ") == 0) {
      current = text.substr(4);
      if (sections.count(current) != 0) {
        throw CaseError(file, number, "section " + current + " given twice");
      }
      // Creates the entry even if no line follows, so that an empty section still counts as given.
      sections[current];
      continue;
    }
    // True only before the first header: a header without a name ends in a blank and was refused
    // above.
    if (current.empty()) {
      if (!text.empty() && text[0] != '#') {
        throw CaseError(file, number, "text before the first section must be a # comment");
      }
      continue;
    }
    sections[current].push_back({text, number});
  }
  return sections;
}

// The sections made of one item a line, blank lines ignored.
void readItems(Case& c, const std::string& name, const std::vector<SectionLine>& lines) {
  for (const SectionLine& line : lines) {
    if (words(line.text).empty()) {
      continue;
    }
    if (name == "fixture") {
      c.fixture.push_back({line.text, line.number});
    } else if (name == "papers") {
      c.papers.push_back(expectedPaper(c.file, line));
    } else {
      // Only skip-on is left here, as parseCase passes no other name.
      c.skips.push_back(skipLine(c.file, line));
    }
  }
}

}  // namespace

CaseError::CaseError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}

// Works from left to right, so \\n gives a backslash and the letter n, not a line end.
std::string unescape(const std::string& file, int line, const std::string& text, bool* noLineEnd) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      result += text[i];
      continue;
    }
    if (i + 1 == text.size()) {
      throw CaseError(file, line, "a lone backslash ends the line (write \\\\ for a backslash)");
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
        // A digit beyond the end of the text counts as invalid, so \x4 at the end is refused. For
        // \x41 the digits 4 and 1 give 65, the letter A.
        const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          throw CaseError(file, line, "\\x needs two hexadecimal digits");
        }
        result += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      case 'c':
        // `i` stands on the c, so i + 1 equals the size only when nothing follows it.
        if (noLineEnd == nullptr || i + 1 != text.size()) {
          throw CaseError(file, line, "\\c may stand only at the end of a text line");
        }
        *noLineEnd = true;
        break;
      default:
        throw CaseError(file, line, std::string("unknown escape \\") + code);
    }
  }
  return result;
}

// A macro stands for program output up to and including a prompt, so it brings no line end:
// what the program writes next continues on the prompt's line.
std::string expandMacro(const std::string& file, int line, const std::string& text) {
  const std::string choice = std::string(kSeparator) + "\n在此处输入您的选择：";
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
  // The size test refuses a menu without a level.
  if (text.compare(0, menu.size(), menu) == 0 && text.size() > menu.size()) {
    return menuText(text.substr(menu.size()));
  }
  throw CaseError(file, line, "unknown macro " + text);
}

int numberField(const std::string& file, int line, const std::string& text) {
  std::size_t end = 0;
  try {
    // `end` tells how far stoi read: for "12a" it is 2 of 3 characters, so the text is refused. A
    // sign is accepted.
    const int value = std::stoi(text, &end);
    if (end == text.size()) {
      return value;
    }
  } catch (const std::logic_error&) {
  }
  throw CaseError(file, line, "\"" + text + "\" is no number");
}

Case parseCase(const std::string& file, std::istream& in) {
  const Sections sections = readSections(file, in);
  Case c;
  c.file = file;
  // The map goes by section name, not by place in the file, so no section may depend on another
  // having been read.
  for (const auto& [name, lines] : sections) {
    if (name == "users.txt") {
      // Set only if the section is there: an empty section means an empty account file, a missing
      // one means no file.
      c.users = sectionText(file, lines, false);
    } else if (name == "stdin") {
      c.input = sectionText(file, lines, false);
    } else if (name == "stdout") {
      c.output = sectionText(file, lines, true);
    } else if (name == "stderr") {
      c.errors = sectionText(file, lines, true);
    } else if (name == "status") {
      if (lines.size() != 1) {
        throw CaseError(file, lines.empty() ? 0 : lines[0].number, "status is one number");
      }
      c.status = numberField(file, lines[0].number, lines[0].text);
    } else if (name == "fixture" || name == "papers" || name == "skip-on") {
      readItems(c, name, lines);
    } else {
      throw CaseError(file, 0, "unknown section " + name);
    }
  }
  if (sections.count("stdout") == 0) {
    throw CaseError(file, 0, "a case needs its stdout section");
  }
  return c;
}

Case readCase(const std::string& path) {
  // Binary mode keeps carriage returns visible to the check in readSections on Windows too.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return parseCase(std::filesystem::path(path).filename().string(), in);
}

}  // namespace dialogue
