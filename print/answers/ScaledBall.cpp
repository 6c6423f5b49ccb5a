#include "answers/ScaledBall.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "answers/Value.h"

namespace print::answers {

namespace {

// Exponents stay within this, far beyond any decimal exponent a key writes.
constexpr long long kMostExponent = 1LL << 60;
// A decimal exponent beyond this is not written.
constexpr double kMostDecimalExponent = 1e15;
// Below this size of the exponent the ends are written out as fractions and rounded exactly.
constexpr long long kExactExponent = 8192;

// A whole number scaled by 2^shift, as a fraction.
Fraction scaledBy(const Integer& n, long long shift) {
  if (shift >= 0) {
    return {n << static_cast<unsigned>(shift), 1};
  }
  return {n, Integer(1) << static_cast<unsigned>(-shift)};
}

// Both mantissas at the finer of their precisions, as the operations on balls take them.
std::pair<Ball, Ball> atOnePrecision(const Ball& a, const Ball& b) {
  const int precision = std::max(a.precision(), b.precision());
  return {a.at(precision), b.at(precision)};
}

}  // namespace

std::optional<ScaledBall> ScaledBall::normalized(const Ball& mantissa, long long exponent) {
  if (mantissa.holdsZero()) {
    return std::nullopt;
  }
  const int precision = mantissa.precision();
  const auto top = static_cast<long long>(msb(abs(mantissa.mid())));
  Ball m = mantissa;
  long long e = exponent;
  if (top > precision + 1) {
    const long long shift = top - precision;
    m = mantissa.halved(static_cast<int>(shift));
    e += shift;
  } else if (top < precision) {
    const auto shift = static_cast<unsigned>(precision - top);
    m = Ball::around(mantissa.mid() << shift, mantissa.radius() << shift, precision);
    e -= static_cast<long long>(shift);
  }
  if (e > kMostExponent || e < -kMostExponent || m.holdsZero()) {
    return std::nullopt;
  }
  return ScaledBall(m, e);
}

// value = mid·2^-p = (mid·2^-bits)·2^(bits - p).
std::optional<ScaledBall> ScaledBall::of(const Ball& ball, int bits) {
  return normalized(Ball::around(ball.mid(), ball.radius(), bits),
                    static_cast<long long>(bits) - ball.precision());
}

// top/bottom = (top·2^s / bottom)·2^-s, s chosen for a quotient of about bits + 2 bits.
std::optional<ScaledBall> ScaledBall::of(const Fraction& value, int bits, Budget& budget) {
  if (value.top == 0) {
    return std::nullopt;
  }
  const long long s =
      bits + 2 -
      (static_cast<long long>(msb(abs(value.top))) - static_cast<long long>(msb(value.bottom)));
  budget.spend(
      Budget::quotientCost(Budget::wordsOf(value.top) + static_cast<std::size_t>(bits) / 64 + 2,
                           Budget::wordsOf(value.bottom)) +
      Budget::linearCost(Budget::wordsOf(value.top) + Budget::wordsOf(value.bottom)));
  const Integer digits = s >= 0 ? quotient(value.top << static_cast<unsigned>(s), value.bottom)
                                : quotient(value.top, value.bottom << static_cast<unsigned>(-s));
  return normalized(Ball::around(digits, 1, bits), bits - s);
}

std::optional<ScaledBall> ScaledBall::times(const ScaledBall& other, Budget& budget) const {
  budget.spend(4 * Budget::productCost(mantissa_.words(), other.mantissa_.words()));
  const auto [a, b] = atOnePrecision(mantissa_, other.mantissa_);
  return normalized(a * b, exponent_ + other.exponent_);
}

std::optional<ScaledBall> ScaledBall::dividedBy(const ScaledBall& divisor, Budget& budget) const {
  const std::size_t words = mantissa_.words() + divisor.mantissa_.words();
  budget.spend(3 * Budget::productCost(mantissa_.words(), divisor.mantissa_.words()) +
               3 * Budget::quotientCost(2 * words, divisor.mantissa_.words()));
  const auto [a, b] = atOnePrecision(mantissa_, divisor.mantissa_);
  const std::optional<Ball> ratio = a.dividedBy(b);
  if (!ratio) {
    return std::nullopt;
  }
  return normalized(*ratio, exponent_ - divisor.exponent_);
}

// √(m·2^e) with e even: √m·2^(e/2).
std::optional<ScaledBall> ScaledBall::root(Budget& budget) const {
  budget.squareRoot(2 * mantissa_.words() + 1);
  Ball m = mantissa_;
  long long e = exponent_;
  if (e % 2 != 0) {
    m = Ball::around(m.mid() << 1U, m.radius() << 1U, m.precision());
    e -= 1;
  }
  return normalized(m.root(), e / 2);
}

// The smaller is brought to the larger's exponent; one too small to reach its unit counts as a
// unit of its radius.
std::optional<ScaledBall> ScaledBall::plus(const ScaledBall& other, Budget& budget) const {
  budget.linear(mantissa_.words() + other.mantissa_.words());
  const bool larger = exponent_ >= other.exponent_;
  const ScaledBall& a = larger ? *this : other;
  const ScaledBall& b = larger ? other : *this;
  const long long apart = a.exponent_ - b.exponent_;
  const int precision = std::max(a.mantissa_.precision(), b.mantissa_.precision());
  const Ball shifted = apart > precision + 4
                           ? Ball::around(0, 1, precision)
                           : b.mantissa_.at(precision).halved(static_cast<int>(apart));
  return normalized(a.mantissa_.at(precision) + shifted, a.exponent_);
}

std::optional<ScaledBall> ScaledBall::minus(const ScaledBall& other, Budget& budget) const {
  return plus(ScaledBall(-other.mantissa_, other.exponent_), budget);
}

std::optional<std::string> ScaledBall::decimal(int places, Budget& budget) const {
  if (mantissa_.holdsZero()) {
    return std::nullopt;
  }
  const long long shift = exponent_ - mantissa_.precision();
  if (std::llabs(exponent_) <= kExactExponent) {
    return decimalWithin(scaledBy(mantissa_.lowUnits(), shift),
                         scaledBy(mantissa_.highUnits(), shift), places, budget);
  }
  // Far beyond the range of the fixed notation: two significant digits times 10^d, d found
  // from the logarithm in doubles within one or two and then tried: the value over 10^(d-1)
  // is the two digits where it lies in [10, 100).
  const Integer magnitude = abs(mantissa_.mid());
  const auto top = static_cast<long long>(msb(magnitude));
  const long long cut = top > 52 ? top - 52 : 0;
  const auto leading = Integer(magnitude >> static_cast<unsigned>(cut)).convert_to<double>();
  const double logarithm = std::log10(leading) + static_cast<double>(cut + shift) * std::log10(2.0);
  if (!(std::abs(logarithm) < kMostDecimalExponent)) {
    return std::nullopt;
  }
  const int bits =
      mantissa_.precision() + 2 * static_cast<int>(std::log2(std::abs(logarithm) + 2)) + 64;
  const ScaledBall absolute(mantissa_.sign() < 0 ? -mantissa_ : mantissa_, exponent_);
  for (long long d = static_cast<long long>(std::floor(logarithm)), tries = 0; tries < 3; ++tries) {
    // 10^(d - 1) by squaring, and the value over it.
    const long long power = d - 1;
    std::optional<ScaledBall> ten = ScaledBall::of(Ball::exact(10, bits), bits);
    std::optional<ScaledBall> scale = ScaledBall::of(Ball::exact(1, bits), bits);
    for (auto n = static_cast<unsigned long long>(std::llabs(power)); n > 0 && ten && scale;
         n >>= 1U) {
      if ((n & 1U) != 0) {
        scale = scale->times(*ten, budget);
      }
      ten = n > 1 ? ten->times(*ten, budget) : ten;
    }
    if (!scale) {
      return std::nullopt;
    }
    const std::optional<ScaledBall> ratio =
        power >= 0 ? absolute.dividedBy(*scale, budget) : absolute.times(*scale, budget);
    if (!ratio || std::llabs(ratio->exponent_) > 16) {
      return std::nullopt;
    }
    const long long unit = ratio->exponent_ - ratio->mantissa_.precision();
    const Fraction low = scaledBy(ratio->mantissa_.lowUnits(), unit);
    const Fraction high = scaledBy(ratio->mantissa_.highUnits(), unit);
    const bool below = high.top < 10 * high.bottom;
    const bool above = low.top >= 100 * low.bottom;
    if (below || above) {
      d += below ? -1 : 1;
      continue;
    }
    if (low.top < 10 * low.bottom || high.top >= 100 * high.bottom) {
      return std::nullopt;
    }
    // Rounded half away from zero: ⌊x + 1/2⌋.
    const Integer first = (2 * low.top + low.bottom) / (2 * low.bottom);
    const Integer last = (2 * high.top + high.bottom) / (2 * high.bottom);
    if (first != last) {
      return std::nullopt;
    }
    const bool carried = first == 100;
    const std::string digits = carried ? "1.0" : std::string(first.str()).insert(1, ".");
    return (mantissa_.sign() < 0 ? "-" : "") + digits + " × 10" + superscript(carried ? d + 1 : d);
  }
  return std::nullopt;
}

}  // namespace print::answers
