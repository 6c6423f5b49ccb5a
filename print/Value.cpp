#include "Value.h"

#include <boost/math/constants/constants.hpp>
#include <utility>

namespace {

using Approximation = Value::Approximation;
using boost::multiprecision::cpp_int;

Approximation radians(int degrees) {
  return boost::math::constants::pi<Approximation>() * degrees / 180;
}

cpp_int powerOfTen(int exponent) {
  return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(exponent));
}

cpp_int roundedScaled(const Rational& magnitude, int places) {
  const cpp_int scale = powerOfTen(places);
  const cpp_int top = boost::multiprecision::numerator(magnitude) * scale;
  const cpp_int bottom = boost::multiprecision::denominator(magnitude);
  return (2 * top + bottom) / (2 * bottom);
}

}  // namespace

Value::Value(Algebraic numerator, Algebraic denominator, Approximation approximation)
    : numerator_(std::move(numerator)),
      denominator_(std::move(denominator)),
      approximation_(std::move(approximation)) {}

Value Value::without(const std::string& reason) {
  Value v(Algebraic(), Algebraic::rational(Rational(1)), Approximation(0));
  v.reason_ = reason;
  return v;
}

Value Value::whole(int n) {
  return {Algebraic::rational(Rational(n)), Algebraic::rational(Rational(1)), Approximation(n)};
}

Value Value::squared(int n) {
  return whole(n * n);
}

Value Value::squareRoot(int n) {
  return {Algebraic::squareRoot(n), Algebraic::rational(Rational(1)), sqrt(Approximation(n))};
}

Value Value::sine(int degrees) {
  return {Algebraic::sine(degrees), Algebraic::rational(Rational(1)), sin(radians(degrees))};
}

Value Value::cosine(int degrees) {
  return {Algebraic::cosine(degrees), Algebraic::rational(Rational(1)), cos(radians(degrees))};
}

Value Value::tangent(int degrees, const std::string& text) {
  const Algebraic bottom = Algebraic::cosine(degrees);
  if (bottom.isZero()) {
    return without(text + " 不存在");
  }
  return {Algebraic::sine(degrees), bottom, tan(radians(degrees))};
}

Value Value::plus(const Value& other) const {
  if (!hasValue()) {
    return *this;
  }
  if (!other.hasValue()) {
    return other;
  }
  return {numerator_ * other.denominator_ + other.numerator_ * denominator_,
          denominator_ * other.denominator_, approximation_ + other.approximation_};
}

Value Value::minus(const Value& other) const {
  return plus(other.times(whole(-1)));
}

Value Value::times(const Value& other) const {
  if (!hasValue()) {
    return *this;
  }
  if (!other.hasValue()) {
    return other;
  }
  return {numerator_ * other.numerator_, denominator_ * other.denominator_,
          approximation_ * other.approximation_};
}

// The zero test is exact: the approximation never decides, so a divisor is refused exactly
// when it is zero, never because it is small.
Value Value::dividedBy(const Value& divisor, const std::string& divisorText) const {
  if (!hasValue()) {
    return *this;
  }
  if (!divisor.hasValue()) {
    return divisor;
  }
  if (divisor.numerator_.isZero()) {
    return without("除数 " + divisorText + " 等于 0");
  }
  return {numerator_ * divisor.denominator_, denominator_ * divisor.numerator_,
          approximation_ / divisor.approximation_};
}

std::optional<Rational> Value::exact() const {
  if (!hasValue()) {
    return std::nullopt;
  }
  return numerator_.ratioTo(denominator_);
}

std::string Value::answerText() const {
  if (!hasValue()) {
    return "无解（" + reason_ + "）";
  }
  const std::optional<Rational> q = exact();
  if (!q) {
    return "≈ " + decimalText(Rational(approximation_), 4);
  }
  if (boost::multiprecision::denominator(*q) == 1) {
    return boost::multiprecision::numerator(*q).str();
  }
  bool complete = false;
  const std::string decimal = decimalText(*q, 2, &complete);
  // 1/2 = 0.5 is the value itself; 81/40 ≈ 2.03 is not.
  return q->str() + (complete ? " = " : " ≈ ") + decimal;
}

std::string decimalText(const Rational& value, int places, bool* complete) {
  const Rational magnitude = abs(value);
  int shown = places;
  cpp_int digits = roundedScaled(magnitude, shown);
  if (digits == 0 && magnitude != 0) {
    // Bounded: the smallest magnitude a question reaches is about 10^-16.
    while (digits < 10 && shown < 60) {
      ++shown;
      digits = roundedScaled(magnitude, shown);
    }
  }
  const bool whole = Rational(digits, powerOfTen(shown)) == magnitude;
  if (complete != nullptr) {
    *complete = whole;
  }
  // Final zeros say nothing beyond the places asked for, nor when the decimal is the value
  // itself: 0.0000000000000001, not ...10; 0.5, not 0.50.
  const int kept = whole ? 0 : places;
  while (shown > kept && digits != 0 && digits % 10 == 0) {
    digits /= 10;
    --shown;
  }
  std::string text = digits.str();
  if (text.size() <= static_cast<std::size_t>(shown)) {
    text.insert(0, static_cast<std::size_t>(shown) + 1 - text.size(), '0');
  }
  if (shown > 0) {
    text.insert(text.size() - static_cast<std::size_t>(shown), ".");
  }
  return (value < 0 && digits != 0 ? "-" : "") + text;
}
