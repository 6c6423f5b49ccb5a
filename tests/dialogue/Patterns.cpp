/*
 * Matches texts against patterns with placeholders, converts between moments and local time
 * stamps, and renders text for failure messages. matchPattern cuts the pattern into pieces and
 * lets Matcher try them from left to right, with scanTime and scanCopy measuring the variable
 * parts. The scanners look only at the shape of the digits; whether a stamp names a real moment is
 * decided by timeOf, which writes the result back with stampOf and compares.
 */
#include "Patterns.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <utility>

namespace dialogue {

namespace {

// Length of a decimal number without leading zeros at `pos` (at most `digits` long), else 0.
std::size_t scanNumber(const std::string& text, std::size_t pos, std::size_t digits) {
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
    return 0;
  }
  if (text[pos] == '0') {
    // A leading zero ends the number at once. In "2024-05-1" the month reads as "0", and scanTime
    // then finds '5' where it needs a dash and gives up.
    return 1;
  }
  std::size_t end = pos;
  while (end < text.size() && end - pos < digits && text[end] >= '0' && text[end] <= '9') {
    ++end;
  }
  return end - pos;
}

struct Piece {
  enum Kind { kLiteral, kTime, kCopy, kStamp } kind;
  std::string text;
};

std::vector<Piece> pieces(const std::string& pattern) {
  static const std::pair<const char*, Piece::Kind> kHolders[] = {
      {"<time>", Piece::kTime}, {"<n>", Piece::kCopy}, {"<stamp>", Piece::kStamp}};
  std::vector<Piece> result;
  std::string literal;
  for (std::size_t i = 0; i < pattern.size();) {
    bool found = false;
    for (const auto& [name, kind] : kHolders) {
      if (pattern.compare(i, std::strlen(name), name) == 0) {
        // The literal is pushed even when empty, so literals and placeholders alternate:
        // "a/<time>.txt" becomes "a/", the time and ".txt".
        result.push_back({Piece::kLiteral, literal});
        result.push_back({kind, std::string()});
        literal.clear();
        i += std::strlen(name);
        found = true;
        break;
      }
    }
    if (!found) {
      // A '<' that starts none of the known placeholders is taken as an ordinary character.
      literal += pattern[i++];
    }
  }
  result.push_back({Piece::kLiteral, literal});
  return result;
}

// Backtracking over the pieces: a <stamp> may or may not take a copy number, and the first
// reading that lets the rest match wins.
struct Matcher {
  // Both are references, so the pieces and the text have to outlive the matcher; in matchPattern
  // they do.
  const std::vector<Piece>& parts;
  const std::string& text;
  std::vector<std::string> times;  // the time stamps matched, in order
  std::size_t furthest = 0;        // how far into `text` the pattern held

  bool match(std::size_t part, std::size_t pos) {
    // This only ever grows and is not reset on backtracking, so after a failure it shows the best
    // attempt rather than the last.
    furthest = std::max(furthest, pos);
    if (part == parts.size()) {
      // Running out of pieces is a match only if the text is used up as well.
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
    // Recorded before the rest is tried so that the stamps stay in text order; it is popped again
    // below if neither reading works out.
    times.push_back(text.substr(pos, length));
    const std::size_t end = pos + length;
    // The reading with a copy number goes first. For "<stamp>_2.txt" against a name ending in
    // "_2.txt" it swallows the "_2", the literal then fails at the dot, and the shorter reading
    // below succeeds.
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

}  // namespace

std::size_t scanTime(const std::string& text, std::size_t pos) {
  std::size_t end = pos;
  // Six fields joined by dashes, the year with up to four digits and the others with up to two.
  // "2024-1-2-3-4-5" gives 14. Ranges are not checked, so a month of 99 passes here.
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

std::size_t scanCopy(const std::string& text, std::size_t pos) {
  const std::size_t length = scanNumber(text, pos, 6);
  // A single digit has to be at least 2, which rules out 0 and 1, while "10" passes with length 2.
  // "02" is refused because scanNumber stops after its zero.
  return length == 0 || (length == 1 && text[pos] < '2') ? 0 : length;
}

std::optional<std::vector<std::string>> matchPattern(const std::string& pattern,
                                                     const std::string& text,
                                                     std::size_t* furthest) {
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
  // tm counts years from 1900 and months from 0. Plain integer output adds no padding, which gives
  // the form without leading zeros.
  out << local.tm_year + 1900 << '-' << local.tm_mon + 1 << '-' << local.tm_mday << '-'
      << local.tm_hour << '-' << local.tm_min << '-' << local.tm_sec;
  return out.str();
}

std::optional<std::time_t> timeOf(const std::string& stamp) {
  std::tm local{};
  char dash = 0;
  std::istringstream in(stamp);
  in >> local.tm_year >> dash >> local.tm_mon >> dash >> local.tm_mday >> dash >> local.tm_hour >>
      dash >> local.tm_min >> dash >> local.tm_sec;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // A negative value lets mktime work out whether daylight saving time applies at that date.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  // mktime normalizes instead of refusing: 2023-2-30 becomes March 2. Writing the moment back and
  // comparing rejects that, and also leading zeros, separators other than a dash and trailing
  // text.
  if (!in || when == -1 || stampOf(when) != stamp) {
    return std::nullopt;
  }
  return when;
}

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
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // bytes; as unsigned they are copied unchanged.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      result += '\n';
      lineStart = true;
    } else if (c == '\r') {
      result += "\\r";
    } else if (c == '\t') {
      result += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      const char* const hex = "0123456789ABCDEF";
      // The two halves of the byte index the digits, so 0x1B is shown as \x1B.
      result += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
    } else {
      result += c;
    }
  }
  // Still inside a line means that the last one had no newline; the note makes that visible and
  // ends the output with one.
  if (!lineStart) {
    result += "   (no line end)\n";
  }
  return result;
}

}  // namespace dialogue
