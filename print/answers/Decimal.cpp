#include "answers/Decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace print::answers {

namespace {

using boost::multiprecision::cpp_int;

cpp_int powerOfTen(int exponent) {
  return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(exponent));
}

// magnitude · 10^shift rounded half away from zero, for magnitude ≥ 0.
cpp_int roundedScaled(const Rational& magnitude, int shift) {
  cpp_int top = boost::multiprecision::numerator(magnitude);
  cpp_int bottom = boost::multiprecision::denominator(magnitude);
  if (shift >= 0) {
    top *= powerOfTen(shift);
  } else {
    bottom *= powerOfTen(-shift);
  }
  return (2 * top + bottom) / (2 * bottom);
}

// Whether magnitude ≥ 10^exponent.
bool atLeastPowerOfTen(const Rational& magnitude, int exponent) {
  const cpp_int& top = boost::multiprecision::numerator(magnitude);
  const cpp_int& bottom = boost::multiprecision::denominator(magnitude);
  return exponent >= 0 ? top >= bottom * powerOfTen(exponent)
                       : top * powerOfTen(-exponent) >= bottom;
}

// The e with 10^e ≤ magnitude < 10^(e+1), for magnitude > 0: first from the bit lengths, which
// miss it by at most one or two, then exactly.
int decimalExponent(const Rational& magnitude) {
  const auto bits = static_cast<double>(msb(boost::multiprecision::numerator(magnitude))) -
                    static_cast<double>(msb(boost::multiprecision::denominator(magnitude)));
  auto exponent = static_cast<int>(std::floor(bits * std::log10(2.0)));
  while (!atLeastPowerOfTen(magnitude, exponent)) {
    --exponent;
  }
  while (atLeastPowerOfTen(magnitude, exponent + 1)) {
    ++exponent;
  }
  return exponent;
}

// `digits` with a decimal point before its last `places` digits: 5, 2 -> 0.05.
std::string withPoint(const cpp_int& digits, int places) {
  std::string text = digits.str();
  const auto shown = static_cast<std::size_t>(places);
  if (text.size() <= shown) {
    text.insert(0, shown + 1 - text.size(), '0');
  }
  if (shown > 0) {
    text.insert(text.size() - shown, ".");
  }
  return text;
}

std::string superscript(int exponent) {
  static const std::array<const char*, 10> kDigits = {"⁰", "¹", "²", "³", "⁴",
                                                      "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = exponent < 0 ? "⁻" : "";
  for (const char c : std::to_string(std::abs(exponent))) {
    text += kDigits.at(static_cast<std::size_t>(c - '0'));
  }
  return text;
}

// Two significant digits times a power of ten: 9.5 × 10⁻⁷. A carry to 100 moves the exponent,
// so 0.000999 is 1.0 × 10⁻³, never 10 × 10⁻⁴.
Decimal scientific(const Rational& magnitude) {
  int exponent = decimalExponent(magnitude);
  cpp_int digits = roundedScaled(magnitude, 1 - exponent);
  if (digits == 100) {
    digits = 10;
    ++exponent;
  }
  const Rational shown = exponent >= 1 ? Rational(digits * powerOfTen(exponent - 1))
                                       : Rational(digits, powerOfTen(1 - exponent));
  const bool exact = shown == magnitude;
  const std::string mantissa =
      exact && digits % 10 == 0 ? cpp_int(digits / 10).str() : withPoint(digits, 1);
  return {mantissa + " × 10" + superscript(exponent), exact};
}

// At least `places` decimals, and more where they give fewer than two significant digits
// (0.0050). The final zeros stay when they are rounded, and go when the decimal is the value.
Decimal fixed(const Rational& magnitude, int places) {
  int shown = std::max(places, 1 - decimalExponent(magnitude));
  cpp_int digits = roundedScaled(magnitude, shown);
  const bool exact = Rational(digits, powerOfTen(shown)) == magnitude;
  while (exact && shown > 0 && digits % 10 == 0) {
    digits /= 10;
    --shown;
  }
  return {withPoint(digits, shown), exact};
}

}  // namespace

Decimal decimalOf(const Rational& value, int places) {
  if (value == 0) {
    return {"0", true};
  }
  const Rational magnitude = abs(value);
  const bool textbook = magnitude < Rational(1, 1000) || magnitude >= Rational(powerOfTen(9));
  Decimal decimal = textbook ? scientific(magnitude) : fixed(magnitude, places);
  if (value < 0) {
    decimal.text.insert(0, "-");
  }
  return decimal;
}

}  // namespace print::answers
