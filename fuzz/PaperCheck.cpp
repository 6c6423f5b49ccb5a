#include "PaperCheck.h"

#include <algorithm>
#include <array>
#include <boost/math/constants/constants.hpp>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "Paper.h"
#include "SheetWriter.h"

namespace {

using Real = Evaluation::Real;
using Rational = boost::multiprecision::cpp_rational;

// Whether `text` could go to a terminal as it is: no control byte but the line feed, and every
// byte from 0x80 on in a well-formed UTF-8 sequence without C1 controls.
bool isPrintableLine(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
        return false;
      }
      ++i;
      continue;
    }
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || byte > 0xF4 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0U) != 0x80U) {
        return false;
      }
    }
    if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return false;
    }
    i += length;
  }
  return true;
}

// The fuzz input as a stream of choices; past its end every choice is the first one.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // A number from 0 to n - 1.
  int below(int n) {
    unsigned value = next();
    value = value * 256U + next();
    return static_cast<int>(value % static_cast<unsigned>(n));
  }

 private:
  unsigned next() { return at_ < size_ ? data_[at_++] : 0U; }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A part of a generated question: its text, how tightly it binds (3 a term or a group, 2 a
// product, 1 a sum), and its value by the fuzz code's own arithmetic.
struct Part {
  std::string text;
  int binding = 3;
  Evaluation value;
};

Real degreesInRadians(int degrees) {
  return Real(degrees) * boost::math::constants::pi<Real>() / 180;
}

// Nonzero algebraic numbers of the small sizes generated here are far above this; an exactly
// zero one computed in 50 digits is far below.
bool isZero(const Evaluation& e) {
  return abs(e.value) <= Real("1e-35") * e.scale;
}

Evaluation noValue(Level level) {
  Evaluation e;
  e.hasValue = false;
  e.level = level;
  return e;
}

Evaluation known(Real value, Level level, std::optional<Rational> exact) {
  Evaluation e;
  e.scale = std::max(Real(1), abs(value));
  e.value = std::move(value);
  e.exact = std::move(exact);
  e.level = level;
  return e;
}

// The parts of a question, as the generator of this fuzz target makes them. `rationalOnly`
// keeps to whole numbers, their squares and + - * /, whose values are exact rationals: what a
// root of a group is taken of, so that every value stays exact in the program.
class QuestionMaker {
 public:
  explicit QuestionMaker(Choices& choices) : choices_(choices) {}

  Part part(int depth, bool rationalOnly) {
    const int kinds = depth >= 4 || numbers_ >= 8 ? 1 : rationalOnly ? 3 : 5;
    switch (choices_.below(kinds)) {
      case 0:
        return term(rationalOnly);
      case 1:
      case 2:
        return binary(depth, rationalOnly);
      case 3:
        return squaredGroup(depth);
      default:
        return rootOfGroup(depth);
    }
  }

 private:
  Part term(bool rationalOnly) {
    ++numbers_;
    const int n = 1 + choices_.below(100);
    const Rational q(n);
    switch (choices_.below(rationalOnly ? 2 : 6)) {
      case 0:
        return {std::to_string(n), 3, known(Real(n), Level::Primary, q)};
      case 1:
        return {std::to_string(n) + "²", 3, known(Real(n * n), Level::Middle, q * q)};
      case 2:
        return {"√" + std::to_string(n), 3, known(sqrt(Real(n)), Level::Middle, std::nullopt)};
      default:
        return angle();
    }
  }

  Part angle() {
    const int degrees = choices_.below(361);
    const Real radians = degreesInRadians(degrees);
    const std::string number = std::to_string(degrees) + "°";
    switch (choices_.below(3)) {
      case 0:
        return {"sin" + number, 3, known(sin(radians), Level::High, std::nullopt)};
      case 1:
        return {"cos" + number, 3, known(cos(radians), Level::High, std::nullopt)};
      default:
        if (degrees % 180 == 90) {
          return {"tan" + number, 3, noValue(Level::High)};
        }
        return {"tan" + number, 3, known(tan(radians), Level::High, std::nullopt)};
    }
  }

  static Part grouped(Part inner) {
    inner.text = "(" + inner.text + ")";
    inner.binding = 3;
    return inner;
  }

  Part binary(int depth, bool rationalOnly) {
    static const std::array<char, 4> kOperators = {'+', '-', '*', '/'};
    const char op = kOperators[static_cast<std::size_t>(choices_.below(4))];
    const int binding = op == '+' || op == '-' ? 1 : 2;
    Part left = part(depth + 1, rationalOnly);
    Part right = part(depth + 1, rationalOnly);
    if (left.binding < binding) {
      left = grouped(std::move(left));
    }
    if (right.binding <= binding) {
      right = grouped(std::move(right));
    }
    Part whole{left.text + " " + op + " " + right.text, binding,
               combined(op, left.value, right.value)};
    return choices_.below(4) == 0 ? grouped(std::move(whole)) : whole;
  }

  static Evaluation combined(char op, const Evaluation& a, const Evaluation& b) {
    const Level level = std::max(a.level, b.level);
    if (!a.hasValue || !b.hasValue || (op == '/' && isZero(b))) {
      return noValue(level);
    }
    std::optional<Rational> exact;
    Real value;
    switch (op) {
      case '+':
        value = a.value + b.value;
        exact = a.exact && b.exact ? std::optional<Rational>(*a.exact + *b.exact) : std::nullopt;
        break;
      case '-':
        value = a.value - b.value;
        exact = a.exact && b.exact ? std::optional<Rational>(*a.exact - *b.exact) : std::nullopt;
        break;
      case '*':
        value = a.value * b.value;
        exact = a.exact && b.exact ? std::optional<Rational>(*a.exact * *b.exact) : std::nullopt;
        break;
      default:
        value = a.value / b.value;
        exact = a.exact && b.exact ? std::optional<Rational>(*a.exact / *b.exact) : std::nullopt;
        break;
    }
    Evaluation e = known(value, level, exact);
    e.scale = std::max({e.scale, a.scale, b.scale});
    if (op == '/') {
      e.scale = std::max(e.scale, a.scale / abs(b.value));
    }
    return e;
  }

  Part squaredGroup(int depth) {
    Part inner = grouped(binary(depth + 1, false));
    Evaluation e = inner.value;
    e.level = std::max(e.level, Level::Middle);
    if (e.hasValue) {
      const Real value = e.value * e.value;
      e.scale = std::max(e.scale * e.scale, Real(1));
      e.value = value;
      if (e.exact) {
        e.exact = *e.exact * *e.exact;
      }
    }
    return {inner.text + "²", 3, e};
  }

  Part rootOfGroup(int depth) {
    Part inner = grouped(binary(depth + 1, true));
    Evaluation e = inner.value;
    e.level = std::max(e.level, Level::Middle);
    if (e.hasValue && *e.exact < 0) {
      return {"√" + inner.text, 3, noValue(e.level)};
    }
    if (e.hasValue) {
      e.value = sqrt(Real(*e.exact));
      e.exact.reset();
    }
    return {"√" + inner.text, 3, e};
  }

  Choices& choices_;
  int numbers_ = 0;
};

std::string shown(const Real& value) {
  return value.str(40);
}

// The number that `text` starts with, in the key's notation ("-168.28", "9.5 × 10⁻⁴"), and the
// size of a unit in its last place; false when it starts with no such number.
bool readDecimal(std::string_view text, Real& number, Real& unit) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  at += negative ? 1 : 0;
  std::string digits;
  int places = -1;
  for (; at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.'); ++at) {
    if (text[at] == '.') {
      places = 0;
      continue;
    }
    digits += text[at];
    places += places >= 0 ? 1 : 0;
  }
  if (digits.empty()) {
    return false;
  }
  int exponent = 0;
  const std::string_view power = " × 10";
  if (text.substr(at, power.size()) == power) {
    static const std::array<std::string_view, 10> kSuperscripts = {"⁰", "¹", "²", "³", "⁴",
                                                                   "⁵", "⁶", "⁷", "⁸", "⁹"};
    at += power.size();
    const std::string_view minus = "⁻";
    const bool below = text.substr(at, minus.size()) == minus;
    at += below ? minus.size() : 0;
    for (bool more = true; more;) {
      more = false;
      for (std::size_t d = 0; d < kSuperscripts.size(); ++d) {
        if (text.substr(at, kSuperscripts[d].size()) == kSuperscripts[d]) {
          exponent = exponent * 10 + static_cast<int>(d);
          at += kSuperscripts[d].size();
          more = true;
        }
      }
    }
    exponent = below ? -exponent : exponent;
  }
  unit = pow(Real(10), exponent - std::max(places, 0));
  number = Real(digits) * unit * (negative ? -1 : 1);
  return true;
}

// Whether the decimal of the answer `text` (622, -6563/39 ≈ -168.28, 1/2 = 0.5, ≈ 6.0828,
// ≈ 9.9 × 10¹⁶) is the expected value as the key claims: equal after "=" or for a whole
// number, within half a unit of its last place after "≈". Empty when it is.
std::string decimalMismatch(const std::string& text, const Evaluation& expected) {
  const std::string about = "≈ ";
  const auto approximately = text.rfind(about);
  const auto equals = text.rfind("= ");
  const std::size_t from = approximately != std::string::npos ? approximately + about.size()
                           : equals != std::string::npos      ? equals + 2
                                                              : 0;
  Real number;
  Real unit;
  if (!readDecimal(std::string_view(text).substr(from), number, unit)) {
    return "an answer without a decimal: " + text;
  }
  const Real rounding = Real("1e-30") * expected.scale;
  const Real allowed = approximately != std::string::npos ? unit / 2 + rounding : rounding;
  if (abs(number - expected.value) > allowed) {
    return "the answer " + text + ", expected " + shown(expected.value);
  }
  return {};
}

}  // namespace

std::string evaluationMismatch(const Question& question, const Evaluation& expected) {
  const Value& value = question.value();
  const std::string what = "“" + question.text() + "”: ";
  if (question.level() != expected.level) {
    return what + "level " + levelName(question.level()) + ", expected " +
           levelName(expected.level);
  }
  if (value.hasValue() != expected.hasValue) {
    return what + (value.hasValue()
                       ? "answered " + value.answerText() + ", expected no value"
                       : "no value (" + value.reason() + "), expected " + shown(expected.value));
  }
  if (!expected.hasValue) {
    return value.answerText().rfind("无解", 0) == 0 ? std::string()
                                                    : what + "no 无解 in " + value.answerText();
  }
  std::string decimal = decimalMismatch(value.answerText(false), expected);
  if (!decimal.empty()) {
    return what + decimal;
  }
  if (expected.exact && value.exact() != expected.exact) {
    return what + "not the exact " + expected.exact->str();
  }
  return {};
}

std::string paperValueFault(const std::uint8_t* data, std::size_t size) {
  Choices choices(data, size);
  const int count = 1 + choices.below(static_cast<int>(kMostQuestions));
  std::string file;
  std::vector<Evaluation> expected;
  for (int n = 1; n <= count; ++n) {
    QuestionMaker maker(choices);
    Part question = maker.part(0, false);
    file += std::to_string(n) + "." + question.text + " = ?\n\n";
    expected.push_back(question.value);
  }
  try {
    const Paper paper = Paper::parse("fuzz.txt", file);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      std::string mismatch = evaluationMismatch(paper.questions()[i], expected[i]);
      if (!mismatch.empty()) {
        return mismatch;
      }
    }
    SheetOptions options;
    options.keys = true;
    renderSheets({paper}, options);
  } catch (const std::exception& e) {
    return "a valid paper refused: " + std::string(e.what()) + "\n" + file;
  }
  return {};
}

std::string paperBytesFault(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const Paper paper = Paper::parse("fuzz.txt", bytes);
    if (paper.questions().empty() || paper.questions().size() > kMostQuestions) {
      return "a paper of " + std::to_string(paper.questions().size()) + " questions";
    }
    SheetOptions options;
    options.keys = true;
    const std::string page = renderSheets({paper}, options);
    if (page.rfind("<!DOCTYPE html>", 0) != 0) {
      return "a page that is no HTML document";
    }
  } catch (const PaperError& e) {
    const std::string message = e.what();
    if (message.rfind("fuzz.txt", 0) != 0 || message.size() > 400 || !isPrintableLine(message)) {
      return "a message that is not one short printable line naming the file: " + message;
    }
  } catch (const std::exception& e) {
    return std::string("escaped: ") + e.what();
  }
  return {};
}
