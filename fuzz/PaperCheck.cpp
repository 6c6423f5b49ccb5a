#include "PaperCheck.h"

#include <algorithm>
#include <array>
#include <boost/math/constants/constants.hpp>
#include <exception>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "TextbookForm.h"
#include "paperfiles/Paper.h"
#include "papers/Levels.h"
#include "papers/PaperLines.h"
#include "sheets/HtmlWriter.h"

namespace {

using papers::kMostQuestions;
using print::answers::Level;
using print::answers::Question;
using print::answers::Value;
using print::paperfiles::Paper;
using print::paperfiles::PaperError;
using print::sheets::renderSheets;
using print::sheets::SheetOptions;
using Real = Evaluation::Real;
using Rational = boost::multiprecision::cpp_rational;
using Integer = boost::multiprecision::cpp_int;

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

// a + b·√d, exactly, for the d of the question.
struct Surd {
  Rational a;
  Rational b;
};

// A part of a generated question: its text, how tightly it binds (3 a term or a group, 2 a
// product, 1 a sum), its value by the fuzz code's own arithmetic, and that value exactly where
// it lies in Q(√d).
struct Part {
  std::string text;
  int binding = 3;
  Evaluation value;
  std::optional<Surd> surd;
  // Known not to be 0: a whole number, an irrational value, a product or quotient of such.
  bool nonzero = false;
  // A value other than 0 fell below the 50 digits in one of its sums (a power of 10⁻⁴⁴² beside
  // 1), so that where it comes out as 0 it may be the rest of that value as well.
  bool lost = false;
};

Real degreesInRadians(int degrees) {
  return Real(degrees) * boost::math::constants::pi<Real>() / 180;
}

// Nonzero algebraic numbers of the small sizes generated here are far above this; an exactly
// zero one computed in 50 digits is far below. Used only where the value is not known exactly.
bool isZero(const Evaluation& e) {
  return abs(e.value) <= Real("1e-35") * e.scale;
}

// Known not to be 0, or with a value too far from 0 to be an exact 0 computed in 50 digits.
bool farFromZero(const Part& p) {
  return p.nonzero || (p.value.hasValue && !isZero(p.value));
}

Evaluation noValue(Level level) {
  Evaluation e;
  e.hasValue = false;
  e.level = level;
  return e;
}

// The error of a value made here is relative to its size: 0 for an exact 0.
Evaluation known(Real value, Level level, std::optional<Rational> exact) {
  Evaluation e;
  e.scale = abs(value);
  e.value = std::move(value);
  e.exact = std::move(exact);
  e.level = level;
  return e;
}

int signOf(const Rational& q) {
  return q > 0 ? 1 : q < 0 ? -1 : 0;
}

// The square root of q when q is the square of a rational.
std::optional<Rational> rationalRoot(const Rational& q) {
  if (q < 0) {
    return std::nullopt;
  }
  const auto top = boost::multiprecision::sqrt(boost::multiprecision::numerator(q));
  const auto bottom = boost::multiprecision::sqrt(boost::multiprecision::denominator(q));
  if (Rational(top * top, bottom * bottom) != q) {
    return std::nullopt;
  }
  return Rational(top, bottom);
}

// The parts of a question, as the generator of this fuzz target makes them, over Q(√d) for one
// d of the question: whole numbers, their squares and roots, sin, cos and tan, roots of groups
// (denested where the fuzz code's own arithmetic finds (x + y√d)² = A + B√d), and roots minus
// their values, which are exactly 0. Kept within what is exact in Q(√d) where a root is taken
// of a group, so that every sign the program must decide is known here exactly.
class QuestionMaker {
 public:
  // `powers` counts the powers of the whole paper, of which there are at most kMostPowers.
  QuestionMaker(Choices& choices, int& powers)
      : choices_(choices),
        powers_(powers),
        d_(kRadicands[static_cast<std::size_t>(choices.below(5))]) {}

  // `surdOnly` keeps to values in Q(√d).
  Part part(int depth, bool surdOnly) {
    const int kinds = depth >= 4 || numbers_ >= 8 ? 1 : surdOnly ? 5 : 7;
    switch (choices_.below(kinds)) {
      case 0:
        return term(surdOnly);
      case 1:
      case 2:
        return binary(depth, surdOnly);
      case 3:
        return denestedRoot();
      case 4:
        return surdOnly ? zeroOfRoot() : squaredGroup(depth);
      case 5:
        return rootOfGroup(depth);
      default:
        return zeroOfRoot();
    }
  }

 private:
  static constexpr std::array<int, 5> kRadicands = {2, 3, 5, 6, 7};

  Evaluation valueOf(const Surd& s, Level level) const {
    const Real value = Real(s.a) + Real(s.b) * sqrt(Real(d_));
    Evaluation e = known(value, level, s.b == 0 ? std::optional<Rational>(s.a) : std::nullopt);
    e.irrational = s.b != 0;
    e.inField = Evaluation::InField{s.a, s.b, d_};
    // Relative to its larger part, which may cancel the other.
    e.scale = std::max(abs(Real(s.a)), abs(Real(s.b)) * sqrt(Real(d_)));
    return e;
  }

  Part ofSurd(std::string text, const Surd& s, Level level) const {
    return {std::move(text), 3, valueOf(s, level), s, s.a != 0 || s.b != 0};
  }

  int signOfSurd(const Surd& s) const {
    if (s.b == 0 || signOf(s.a) == signOf(s.b)) {
      return s.b == 0 ? signOf(s.a) : signOf(s.b);
    }
    if (s.a == 0) {
      return signOf(s.b);
    }
    const Rational c = s.a * s.a - d_ * s.b * s.b;
    return c > 0 ? signOf(s.a) : signOf(s.b);
  }

  // √n for a whole n: exact where n is k² or k²·d, otherwise irrational.
  Part rootOfNumber(int n) const {
    const std::string text = "√" + std::to_string(n);
    if (const auto k = rationalRoot(Rational(n))) {
      return ofSurd(text, {*k, 0}, Level::Middle);
    }
    if (const auto k = rationalRoot(Rational(n, d_))) {
      return ofSurd(text, {0, *k}, Level::Middle);
    }
    Evaluation e = known(sqrt(Real(n)), Level::Middle, std::nullopt);
    e.irrational = true;
    return {text, 3, e, std::nullopt, true};
  }

  Part term(bool surdOnly) {
    ++numbers_;
    const int n = 1 + choices_.below(100);
    switch (choices_.below(surdOnly ? 3 : 6)) {
      case 0:
        return ofSurd(std::to_string(n), {n, 0}, Level::Primary);
      case 1:
        return ofSurd(std::to_string(n) + "²", {n * n, 0}, Level::Middle);
      case 2: {
        // Within Q(√d): a square times d, or times 1.
        const int k = 1 + n % 7;
        return rootOfNumber(surdOnly ? k * k * (n % 2 == 0 ? d_ : 1) : n);
      }
      case 5:
        if (powers_ < kMostPowers) {
          ++powers_;
          return power(n);
        }
        return angle();
      default:
        return angle();
    }
  }

  // A term squared up to 24 times, far outside the range of doubles: sin 1° to the 2^24th is
  // about 10^(-3·10⁷), 999999999 to it 10^(1.5·10⁸), both within the 50-digit type's
  // exponents; and then, as often, multiplied or divided by 999999999 squared a few times. Its
  // power is rational exactly where its square is (the conjugates of a real number of these
  // fields are real, so a power of one that is rational has conjugates ±itself): a whole
  // number's, or an angle's whose double has a rational cosine (Niven).
  Part power(int n) {
    const int squares = 1 + choices_.below(24);
    const int kind = choices_.below(4);
    const int degrees = 1 + choices_.below(179);
    const Real radians = degreesInRadians(degrees);
    std::string text = std::to_string(n == 1 ? 999999999 : n);
    Real value = n == 1 ? Real(999999999) : Real(n);
    bool rationalSquare = true;
    // tan90° has no value: the whole number stays.
    const bool ofAngle = kind > 0 && !(kind == 3 && degrees == 90);
    if (ofAngle) {
      text =
          std::array<const char*, 3>{"sin", "cos", "tan"}.at(static_cast<std::size_t>(kind - 1)) +
          std::to_string(degrees) + "°";
      value = kind == 1 ? sin(radians) : kind == 2 ? cos(radians) : tan(radians);
      const int twice = (2 * degrees) % 360;
      rationalSquare =
          twice % 90 == 0 || twice % 360 == 60 || twice == 120 || twice == 240 || twice == 300;
      if (kind == 2 && degrees == 90) {
        value = 0;
      }
    }
    for (int i = 0; i < squares; ++i) {
      value *= value;
      text += "²";
    }
    Real scale = abs(value) * pow(Real(2), squares);
    const int extra = choices_.below(3);
    if (extra > 0) {
      Real factor = Real(999999999);
      std::string factorText = "999999999";
      for (int i = 0, more = choices_.below(6); i < more; ++i) {
        factor *= factor;
        factorText += "²";
      }
      value = extra == 1 ? value * factor : value / factor;
      scale = extra == 1 ? scale * factor : scale / factor;
      text += (extra == 1 ? " * " : " / ") + factorText;
    }
    Evaluation e = known(value, ofAngle ? Level::High : Level::Middle, std::nullopt);
    e.scale = scale;
    e.irrational = !rationalSquare && value != 0;
    e.mayBeUndecided = true;
    const bool zero = value == 0;
    if (zero) {
      e.exact = Rational(0);
    } else if (!ofAngle && extra == 0 && squares <= 8) {
      // A whole number to the 256th power at most: within the 2,048 bits a key writes out.
      Rational exact(n == 1 ? 999999999 : n);
      for (int i = 0; i < squares; ++i) {
        exact *= exact;
      }
      if (msb(boost::multiprecision::numerator(exact)) < 2048) {
        e.exact = exact;
      }
    }
    return {text, extra > 0 ? 2 : 3, e, std::nullopt, !zero};
  }

  // sin, cos and tan are rational only at the angles Niven's theorem names; √2/2 and √3/2 lie in
  // Q(√2) and Q(√3); everything else is irrational.
  Part angle() {
    const int degrees = choices_.below(361);
    const Real radians = degreesInRadians(degrees);
    const std::string number = std::to_string(degrees) + "°";
    const int function = choices_.below(3);
    const std::string text =
        std::array<const char*, 3>{"sin", "cos", "tan"}.at(static_cast<std::size_t>(function)) +
        number;
    // The angle whose cosine is taken: sin x = cos(90 - x).
    const int turned = (((function == 0 ? 90 - degrees : degrees) % 360) + 360) % 360;
    if (function == 2) {
      if (degrees % 180 == 90) {
        return {text, 3, noValue(Level::High), std::nullopt};
      }
      const int half = degrees % 180;
      if (half == 0 || half == 45 || half == 135) {
        return ofSurd(text, {half == 0 ? 0 : half == 45 ? 1 : -1, 0}, Level::High);
      }
      if (d_ == 3 && (half == 60 || half == 120 || half == 30 || half == 150)) {
        const Rational size = half == 60 || half == 120 ? Rational(1) : Rational(1, 3);
        return ofSurd(text, {0, half < 90 ? size : -size}, Level::High);
      }
    } else {
      const std::optional<Surd> exact = cosineOf(turned);
      if (exact) {
        return ofSurd(text, *exact, Level::High);
      }
    }
    const Real value = function == 0 ? sin(radians) : function == 1 ? cos(radians) : tan(radians);
    Evaluation e = known(value, Level::High, std::nullopt);
    e.irrational = true;
    return {text, 3, e, std::nullopt, true};
  }

  // cos of a whole number of degrees in [0, 360) where it lies in Q(√d).
  std::optional<Surd> cosineOf(int degrees) const {
    const int folded = degrees > 180 ? 360 - degrees : degrees;
    const int acute = folded > 90 ? 180 - folded : folded;
    const Rational sign = folded > 90 ? -1 : 1;
    switch (acute) {
      case 0:
        return Surd{sign, 0};
      case 60:
        return Surd{sign / 2, 0};
      case 90:
        return Surd{0, 0};
      case 45:
        return d_ == 2 ? std::optional<Surd>(Surd{0, sign / 2}) : std::nullopt;
      case 30:
        return d_ == 3 ? std::optional<Surd>(Surd{0, sign / 2}) : std::nullopt;
      default:
        return std::nullopt;
    }
  }

  // Whether `p`, as a divisor, is 0: exactly where it lies in Q(√d), otherwise by its digits
  // unless it is known not to be.
  static bool judgedZero(const Part& p) {
    return p.surd ? p.surd->a == 0 && p.surd->b == 0 : !p.nonzero && isZero(p.value);
  }

  static Part grouped(Part inner) {
    inner.text = "(" + inner.text + ")";
    inner.binding = 3;
    return inner;
  }

  Part binary(int depth, bool surdOnly) {
    static const std::array<char, 4> kOperators = {'+', '-', '*', '/'};
    char op = kOperators[static_cast<std::size_t>(choices_.below(4))];
    const int binding = op == '+' || op == '-' ? 1 : 2;
    Part left = part(depth + 1, surdOnly);
    Part right = part(depth + 1, surdOnly);
    // A divisor that the digits take for 0 where a value fell below them may be that value's
    // rest, and no more 0 than it: this fuzz code cannot tell, so it multiplies instead.
    if (op == '/' && right.lost && judgedZero(right)) {
      op = '*';
    }
    if (left.binding < binding) {
      left = grouped(std::move(left));
    }
    if (right.binding <= binding) {
      right = grouped(std::move(right));
    }
    Part whole = combined(op, left, right);
    whole.text = left.text + " " + op + " " + right.text;
    whole.binding = binding;
    return choices_.below(4) == 0 ? grouped(std::move(whole)) : whole;
  }

  Part combined(char op, const Part& x, const Part& y) const {
    const Evaluation& a = x.value;
    const Evaluation& b = y.value;
    const Level level = std::max(a.level, b.level);
    if (!a.hasValue || !b.hasValue || (op == '/' && judgedZero(y))) {
      Part none{"", 3, noValue(level), std::nullopt};
      none.value.mayBeUndecided = a.mayBeUndecided || b.mayBeUndecided;
      return none;
    }
    Part result{"", 3, {}, std::nullopt};
    if (x.surd && y.surd) {
      const Surd& s = *x.surd;
      const Surd& t = *y.surd;
      Surd r;
      switch (op) {
        case '+':
          r = {s.a + t.a, s.b + t.b};
          break;
        case '-':
          r = {s.a - t.a, s.b - t.b};
          break;
        case '*':
          r = {s.a * t.a + d_ * s.b * t.b, s.a * t.b + s.b * t.a};
          break;
        default: {
          // (a + b√d) / (c + e√d) = (a + b√d)(c - e√d) / (c² - d·e²).
          const Rational norm = t.a * t.a - d_ * t.b * t.b;
          r = {(s.a * t.a - d_ * s.b * t.b) / norm, (s.b * t.a - s.a * t.b) / norm};
          break;
        }
      }
      result.surd = r;
      result.nonzero = r.a != 0 || r.b != 0;
      result.value = valueOf(r, level);
    } else {
      result.value = combinedValues(op, a, b, x.surd, y.surd);
      result.value.level = level;
      // A product or quotient is 0 only where a factor is; a factor far from 0 at its own
      // scale (a sum of irrational values, say) counts as not 0, while the product's size says
      // nothing: factors of 10⁻⁵ make 10⁻²¹ without any cancellation.
      result.nonzero =
          result.value.irrational || ((op == '*' || op == '/') && farFromZero(x) && farFromZero(y));
      const Real larger = std::max(abs(a.value), abs(b.value));
      const auto fallsBelow = [&](const Part& p) {
        return farFromZero(p) && abs(p.value.value) <= Real("1e-35") * larger;
      };
      result.lost =
          x.lost || y.lost || ((op == '+' || op == '-') && (fallsBelow(x) || fallsBelow(y)));
    }
    result.value.mayBeUndecided = a.mayBeUndecided || b.mayBeUndecided;
    // The error of a sum is that of its larger part; that of a product or quotient is relative,
    // so that a product of tiny or huge factors is judged at its own size.
    if (op == '+' || op == '-') {
      result.value.scale = std::max({result.value.scale, a.scale, b.scale});
    } else if (op == '*') {
      // With the product of both errors, which is all where both values came out as 0.
      result.value.scale =
          std::max(abs(result.value.value), a.scale * abs(b.value) + b.scale * abs(a.value) +
                                                Real("1e-30") * a.scale * b.scale);
    } else {
      result.value.scale =
          std::max(abs(result.value.value),
                   a.scale / abs(b.value) + abs(a.value) * b.scale / (b.value * b.value));
    }
    return result;
  }

  // Without both values exact: 0 times anything is 0, and an irrational value stays so with a
  // rational other than 0 beside it.
  static Evaluation combinedValues(char op, const Evaluation& a, const Evaluation& b,
                                   const std::optional<Surd>& s, const std::optional<Surd>& t) {
    const auto zero = [](const std::optional<Surd>& x) { return x && x->a == 0 && x->b == 0; };
    const auto rationalNonzero = [](const Evaluation& e) { return e.exact && *e.exact != 0; };
    const Real value = op == '+'   ? a.value + b.value
                       : op == '-' ? a.value - b.value
                       : op == '*' ? a.value * b.value
                                   : a.value / b.value;
    if ((op == '*' && (zero(s) || zero(t))) || (op == '/' && zero(s))) {
      return known(Real(0), a.level, Rational(0));
    }
    Evaluation e = known(value, a.level, std::nullopt);
    const bool additive = op == '+' || op == '-';
    e.irrational = (a.irrational && (additive ? b.exact.has_value() : rationalNonzero(b))) ||
                   (b.irrational && (additive ? a.exact.has_value() : rationalNonzero(a)));
    return e;
  }

  Part squaredGroup(int depth) {
    Part inner = grouped(binary(depth + 1, false));
    Part result = inner;
    result.text = inner.text + "²";
    if (inner.value.hasValue) {
      result = combined('*', inner, inner);
      result.text = inner.text + "²";
    }
    result.value.level = std::max(inner.value.level, Level::Middle);
    result.binding = 3;
    return result;
  }

  // √ of a value in Q(√d): whole where it is a square there, irrational otherwise, since the
  // root of an irrational number is irrational.
  Part rootOf(std::string text, const Part& inner) const {
    const Level level = std::max(inner.value.level, Level::Middle);
    if (!inner.value.hasValue) {
      return {std::move(text), 3, noValue(level), std::nullopt};
    }
    const Surd& s = *inner.surd;
    const int sign = signOfSurd(s);
    if (sign < 0) {
      return {std::move(text), 3, noValue(level), std::nullopt};
    }
    if (sign == 0) {
      return ofSurd(std::move(text), {0, 0}, level);
    }
    if (s.b == 0) {
      if (const auto k = rationalRoot(s.a)) {
        return ofSurd(std::move(text), {*k, 0}, level);
      }
      if (const auto k = rationalRoot(s.a / d_)) {
        return ofSurd(std::move(text), {0, *k}, level);
      }
    } else if (const auto n = rationalRoot(s.a * s.a - d_ * s.b * s.b)) {
      // (x + y√d)² = x² + d·y² + 2xy·√d, and x² - d·y² = ±n.
      for (const Rational& square : {Rational((s.a + *n) / 2), Rational((s.a - *n) / 2)}) {
        if (const auto x = rationalRoot(square); x && *x != 0) {
          const Surd root{*x, s.b / (2 * *x)};
          return ofSurd(std::move(text), signOfSurd(root) > 0 ? root : Surd{-root.a, -root.b},
                        level);
        }
      }
    }
    Evaluation e = known(sqrt(inner.value.value), level, std::nullopt);
    e.irrational = true;
    e.scale = std::max(Real(1), inner.value.scale);
    return {std::move(text), 3, e, std::nullopt, true};
  }

  Part rootOfGroup(int depth) {
    const Part inner = grouped(binary(depth + 1, true));
    return rootOf("√" + inner.text, inner);
  }

  // √(A ± B·√d) with A = x² + d·y², B = 2|xy|, so that it is |x ± y√d|: the question's own
  // denesting, which the program must find exactly.
  Part denestedRoot() {
    numbers_ += 3;
    const int x = 1 + choices_.below(9);
    const int y = (1 + choices_.below(5)) * (choices_.below(2) == 0 ? 1 : -1);
    const int a = x * x + d_ * y * y;
    const int b = 2 * x * y;
    const std::string text = "(" + std::to_string(a) + (b > 0 ? " + " : " - ") +
                             std::to_string(std::abs(b)) + " * √" + std::to_string(d_) + ")";
    return rootOf("√" + text, ofSurd(text, {a, b}, Level::Middle));
  }

  // A denested root minus its value, which is 0 exactly.
  Part zeroOfRoot() {
    Part root = denestedRoot();
    numbers_ += 2;
    const Surd& s = *root.surd;
    const auto signed_ = [](const Rational& q) {
      return std::string(q > 0 ? " - " : " + ") + Rational(abs(q)).str();
    };
    std::string text = root.text;
    if (s.a != 0) {
      text += signed_(s.a);
    }
    if (s.b != 0) {
      text += signed_(s.b) + " * √" + std::to_string(d_);
    }
    return ofSurd("(" + text + ")", {0, 0}, Level::Middle);
  }

  // Each may take the whole budget of its question, and a paper of them takes seconds under
  // the sanitizers: two are enough to reach every path.
  static constexpr int kMostPowers = 2;

  Choices& choices_;
  int& powers_;
  int d_;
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
  // Below 0.001 and from 10⁹ on, in size, a decimal is written as a textbook does.
  const bool textbook = text.find(" × 10") != std::string::npos;
  const Real size = abs(expected.value);
  const bool decimal = approximately != std::string::npos || equals != std::string::npos;
  if (decimal && expected.value != 0 && !textbook &&
      (size < Real("0.000999") || size > Real("1.001e9"))) {
    return "the answer " + text + " in fixed notation, expected " + shown(expected.value);
  }
  const Real rounding = Real("1e-30") * expected.scale;
  const Real allowed = approximately != std::string::npos ? unit / 2 + rounding : rounding;
  if (abs(number - expected.value) > allowed) {
    return "the answer " + text + ", expected " + shown(expected.value);
  }
  return {};
}

Rational absolute(const Rational& q) {
  return q < 0 ? Rational(-q) : q;
}

// The longest number the form of a + b·√d would write, in digits, by the fuzz code's own
// arithmetic: the least common denominator and the coefficients over it, with b's square
// factors of d taken out (d of the fuzz code's questions is square-free).
std::size_t longestNumber(const Evaluation::InField& x) {
  using boost::multiprecision::denominator;
  using boost::multiprecision::numerator;
  const Integer lcd = lcm(denominator(x.a), denominator(x.b));
  std::size_t digits = lcd.str().size();
  for (const Rational& q : {x.a, x.b}) {
    digits =
        std::max(digits, Integer(numerator(absolute(q)) * (lcd / denominator(q))).str().size());
  }
  return digits;
}

// Whether the key's textbook form, or its absence, is what `expected` says it must be.
std::string formMismatch(const std::string& text, const Evaluation& expected) {
  const auto about = text.find(" ≈ ");
  const bool hasForm = about != std::string::npos && text.rfind("≈", 0) != 0;
  const bool due =
      expected.inField && expected.inField->b != 0 && longestNumber(*expected.inField) <= 30;
  if (!hasForm) {
    return due ? "no textbook form for a value of Q(√" + std::to_string(expected.inField->d) +
                     "): " + text
               : std::string();
  }
  const std::optional<test_support::TextbookForm> form = test_support::textbookFormIn(text);
  if (!form) {
    return "a textbook form that is none: " + text;
  }
  if (const std::string fault = test_support::textbookRuleBroken(*form); !fault.empty()) {
    return "the textbook form " + text.substr(0, about) + ": " + fault;
  }
  const std::map<Integer, Rational> terms = test_support::coefficientsOf(*form);
  Real value = 0;
  for (const auto& [radicand, coefficient] : terms) {
    value += Real(coefficient) * sqrt(Real(radicand));
  }
  if (abs(value - expected.value) > Real("1e-30") * std::max(Real(1), expected.scale)) {
    return "the textbook form " + text.substr(0, about) + ", expected " + shown(expected.value);
  }
  if (expected.inField) {
    const Evaluation::InField& x = *expected.inField;
    std::map<Integer, Rational> expectedTerms;
    if (x.a != 0) {
      expectedTerms[1] = x.a;
    }
    if (x.b != 0) {
      expectedTerms[x.d] = x.b;
    }
    if (terms != expectedTerms) {
      return "the textbook form " + text.substr(0, about) + ", expected " + x.a.str() + " + " +
             x.b.str() + "√" + std::to_string(x.d);
    }
  }
  return {};
}

std::string levelWordOf(Level level) {
  return std::string(papers::wordOfLevel(level));
}

}  // namespace

std::string evaluationMismatch(const Question& question, const Evaluation& expected) {
  const Value& value = question.value();
  const std::string what = "“" + question.text() + "”: ";
  if (question.level() != expected.level) {
    return what + "level " + levelWordOf(question.level()) + ", expected " +
           levelWordOf(expected.level);
  }
  if (value.undecided()) {
    return expected.mayBeUndecided ? std::string() : what + "undecided: " + value.answerText();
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
  if (expected.irrational && value.exact()) {
    return what + "the rational " + value.exact()->str() + " for an irrational value";
  }
  if (!value.exact()) {
    const std::string form = formMismatch(value.answerText(false), expected);
    if (!form.empty()) {
      return what + form;
    }
  }
  return {};
}

std::string paperValueFault(const std::uint8_t* data, std::size_t size) {
  Choices choices(data, size);
  const int count = 1 + choices.below(static_cast<int>(kMostQuestions));
  std::string file;
  std::vector<Evaluation> expected;
  int powers = 0;
  for (int n = 1; n <= count; ++n) {
    QuestionMaker maker(choices, powers);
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
