/*
 * Checks a question text against the grammar of its level and describes the first fault found.
 * violation() tests the ending and forbidden characters, splits the rest at single spaces into
 * alternating terms and operators, and then branches: primary terms may carry one pair of
 * parentheses, while the other levels need at least one decorated term, which undecorate() strips
 * down to its number. Sizes are counted in bytes, and the signs ², √ and ° take several bytes in
 * UTF-8.
 */
#ifndef MATHPAPER_TESTS_QUESTIONGRAMMAR_H_
#define MATHPAPER_TESTS_QUESTIONGRAMMAR_H_

// An independent reading of the question texts of each level, for the tests that look at real
// (unscripted) questions: generator properties and the papers that the program writes.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "StringUtil.h"

namespace question_grammar {

namespace detail {

enum class Level { kPrimary, kMiddle, kHigh, kNone };

// The level that `word` names: 小学, 初中 or 高中.
inline Level levelOf(const std::string& word) {
  if (word == "小学") {
    return Level::kPrimary;
  }
  if (word == "初中") {
    return Level::kMiddle;
  }
  return word == "高中" ? Level::kHigh : Level::kNone;
}

// Accepts 1 to 100 without leading zeros: "7" and "42" pass, "0" and "07" do not. "100" is the one
// number of three digits, so it is handled apart.
inline bool isNumber(const std::string& s) {
  if (s == "100") {
    return true;
  }
  if (s.empty() || s.size() > 2 || s[0] < '1' || s[0] > '9') {
    return false;
  }
  return s.size() == 1 || (s[1] >= '0' && s[1] <= '9');
}

using test_support::endsWith;
using test_support::startsWith;

// Strips the decoration of a middle or high term into `number`; true when one was there.
inline bool undecorate(Level level, const std::string& term, std::string& number) {
  if (level == Level::kMiddle) {
    if (endsWith(term, "²")) {
      // "²" takes 2 bytes in UTF-8 and "√" takes 3: "12²" has 4 bytes and leaves "12". Just one
      // decoration is removed, so "√9²" leaves "√9", which isNumber() rejects.
      number = term.substr(0, term.size() - 2);
      return true;
    }
    if (startsWith(term, "√")) {
      number = term.substr(3);
      return true;
    }
  } else {
    const std::array<const char*, 3> functions = {"sin", "cos", "tan"};
    const bool named = std::any_of(functions.begin(), functions.end(),
                                   [&term](const char* f) { return startsWith(term, f); });
    // The name takes 3 bytes and "°" takes 2, so "sin30°" with 7 bytes leaves the 2 bytes "30".
    // The size test keeps the subtraction from wrapping around; "sin°" leaves an empty number,
    // which isNumber() rejects.
    if (named && endsWith(term, "°") && term.size() >= 5) {
      number = term.substr(3, term.size() - 5);
      return true;
    }
  }
  number = term;
  return false;
}

}  // namespace detail

// Empty when `text` is a well-formed question of the level named `levelWord` (小学, 初中 or 高中),
// else what is wrong with it.
inline std::string violation(const std::string& levelWord, const std::string& text) {
  using detail::isNumber;
  using detail::Level;
  const Level level = detail::levelOf(levelWord);
  if (level == Level::kNone) {
    return "is judged for the unknown level \"" + levelWord + "\"";
  }
  const std::string tail = " = ?";
  if (!detail::endsWith(text, tail)) {
    return "does not end in \" = ?\"";
  }
  if (text.find('.') != std::string::npos || text.find('\n') != std::string::npos ||
      text.find('\r') != std::string::npos) {
    return "holds a full stop or a line end";
  }
  std::vector<std::string> parts;
  std::string body = text.substr(0, text.size() - tail.size());
  std::string::size_type start = 0;
  for (;;) {
    const auto space = body.find(' ', start);
    // For the last part `space` is npos, and the huge count makes substr() take the rest. A
    // doubled space yields an empty part, which one of the later checks rejects.
    parts.push_back(body.substr(start, space - start));
    if (space == std::string::npos) {
      break;
    }
    start = space + 1;
  }
  // n terms with n - 1 operators between them make 2n - 1 parts, an odd number; terms stand at
  // even indexes, operators at odd ones.
  if (parts.size() % 2 == 0) {
    return "terms and operators do not alternate";
  }
  const std::size_t terms = (parts.size() + 1) / 2;
  const std::size_t fewest = level == Level::kPrimary ? 2 : 1;
  if (terms < fewest || terms > 5) {
    return "has " + std::to_string(terms) + " terms";
  }
  for (std::size_t i = 1; i < parts.size(); i += 2) {
    const std::string& op = parts[i];
    if (op != "+" && op != "-" && op != "*" && op != "/") {
      return "bad operator \"" + op + "\"";
    }
  }

  if (level == Level::kPrimary) {
    // Indexes of the terms that carry the parentheses, -1 for none. "(3 + 4) * 5" gives open 0 and
    // close 1.
    int open = -1;
    int close = -1;
    for (std::size_t t = 0; t < terms; ++t) {
      std::string term = parts[2 * t];
      if (!term.empty() && term.front() == '(') {
        if (open != -1) {
          return "two opening parentheses";
        }
        open = static_cast<int>(t);
        term.erase(0, 1);
      }
      if (!term.empty() && term.back() == ')') {
        if (close != -1) {
          return "two closing parentheses";
        }
        close = static_cast<int>(t);
        term.pop_back();
      }
      if (!isNumber(term)) {
        return "bad number \"" + term + "\"";
      }
    }
    if ((open == -1) != (close == -1)) {
      return "unbalanced parentheses";
    }
    // open >= close rejects "(3)" around a single operand as well as a pair in the wrong order.
    if (open != -1 && (open >= close || terms < 3)) {
      return "parentheses around fewer than two operands or with fewer than three";
    }
    // The shortest is "1 + 2 = ?" with 9 bytes. The longest has five times "100" (15), four spaced
    // operators (12), two parentheses and the tail of 4, which makes 33.
    if (text.size() < 9 || text.size() > 33) {
      return "length " + std::to_string(text.size()) + " outside 9..33";
    }
    return {};
  }

  bool decorated = false;
  for (std::size_t t = 0; t < terms; ++t) {
    std::string number;
    // The call stands left of "||" so that it runs for every term and fills `number` even after a
    // decorated one was found.
    decorated = detail::undecorate(level, parts[2 * t], number) || decorated;
    if (!isNumber(number)) {
      return "bad term \"" + parts[2 * t] + "\"";
    }
  }
  if (!decorated) {
    return "no decorated term";
  }
  // "1² = ?" has 7 bytes and "sin1° = ?" has 10. Five terms of "√100" (6 bytes) or "sin100°" (8
  // bytes), with 12 for operators and 4 for the tail, give 46 and 56.
  const std::size_t shortest = level == Level::kMiddle ? 7 : 10;
  const std::size_t longest = level == Level::kMiddle ? 46 : 56;
  if (text.size() < shortest || text.size() > longest) {
    return "length " + std::to_string(text.size()) + " out of range";
  }
  return {};
}

}  // namespace question_grammar

#endif  // MATHPAPER_TESTS_QUESTIONGRAMMAR_H_
