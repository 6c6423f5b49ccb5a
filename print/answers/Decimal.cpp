#include "answers/Decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace print::answers {

namespace {

using boost::multiprecision::cpp_int;

std::size_t wordsOf(const Integer& n) {
  return Budget::wordsOf(n);
}

cpp_int powerOfTen(int exponent) {
  return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(exponent));
}

// top/bottom · 10^shift rounded half away from zero, for top ≥ 0.
cpp_int roundedScaled(const Fraction& magnitude, int shift) {
  cpp_int top = magnitude.top;
  cpp_int bottom = magnitude.bottom;
  if (shift >= 0) {
    top *= powerOfTen(shift);
  } else {
    bottom *= powerOfTen(-shift);
  }
  return (2 * top + bottom) / (2 * bottom);
}

// Whether magnitude ≥ 10^exponent.
bool atLeastPowerOfTen(const Fraction& magnitude, int exponent) {
  return exponent >= 0 ? magnitude.top >= magnitude.bottom * powerOfTen(exponent)
                       : magnitude.top * powerOfTen(-exponent) >= magnitude.bottom;
}

// Whether top/bottom = digits · 10^exponent.
bool equalsScaled(const Fraction& magnitude, const cpp_int& digits, int exponent) {
  return exponent >= 0 ? magnitude.top == digits * powerOfTen(exponent) * magnitude.bottom
                       : magnitude.top * powerOfTen(-exponent) == digits * magnitude.bottom;
}

// The e with 10^e ≤ magnitude < 10^(e+1), for magnitude > 0: first from the bit lengths, which
// miss it by at most one or two, then exactly.
int decimalExponent(const Fraction& magnitude) {
  const auto bits =
      static_cast<double>(msb(magnitude.top)) - static_cast<double>(msb(magnitude.bottom));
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

// Two significant digits times a power of ten: 9.5 × 10⁻⁷. A carry to 100 moves the exponent,
// so 0.000999 is 1.0 × 10⁻³, never 10 × 10⁻⁴.
Decimal scientific(const Fraction& magnitude) {
  int exponent = decimalExponent(magnitude);
  cpp_int digits = roundedScaled(magnitude, 1 - exponent);
  if (digits == 100) {
    digits = 10;
    ++exponent;
  }
  const bool exact = equalsScaled(magnitude, digits, exponent - 1);
  const std::string mantissa =
      exact && digits % 10 == 0 ? cpp_int(digits / 10).str() : withPoint(digits, 1);
  return {mantissa + " × 10" + superscript(exponent), exact};
}

// At least `places` decimals, and more where they give fewer than two significant digits
// (0.0050). The final zeros stay when they are rounded, and go when the decimal is the value.
Decimal fixed(const Fraction& magnitude, int places) {
  int shown = std::max(places, 1 - decimalExponent(magnitude));
  cpp_int digits = roundedScaled(magnitude, shown);
  const bool exact = equalsScaled(magnitude, digits, -shown);
  while (exact && shown > 0 && digits % 10 == 0) {
    digits /= 10;
    --shown;
  }
  return {withPoint(digits, shown), exact};
}

// decimalOf for top/bottom, bottom > 0.
Decimal decimalOfFraction(const Fraction& value, int places) {
  if (value.top == 0) {
    return {"0", true};
  }
  const Fraction magnitude{abs(value.top), value.bottom};
  const bool textbook = atLeastPowerOfTen(magnitude, 9) || !atLeastPowerOfTen(magnitude, -3);
  Decimal decimal = textbook ? scientific(magnitude) : fixed(magnitude, places);
  if (value.top < 0) {
    decimal.text.insert(0, "-");
  }
  return decimal;
}

// What decimalOfFraction costs at most: its powers of ten, made by squaring (the last square
// of half the size the most of it), six of them at most; the products of its ends with them;
// and divisions
// whose quotients are the few digits shown, so that they cost about as much as a product of a
// word by the divisor.
std::uint64_t decimalCost(const Fraction& value, int places) {
  const std::size_t top = wordsOf(value.top);
  const std::size_t bottom = wordsOf(value.bottom);
  const double bits = std::abs(static_cast<double>(value.top == 0 ? 0 : msb(abs(value.top))) -
                               static_cast<double>(msb(value.bottom)));
  const auto digits = static_cast<std::size_t>(bits * 0.302) + static_cast<std::size_t>(places) + 4;
  const std::size_t power = digits / 19 + 1;
  // The power of ten scales the smaller end up to the larger one.
  const std::size_t larger = std::max(top, bottom);
  const std::size_t smaller = std::min(top, bottom);
  return 2 * Budget::productCost(power, power) + 6 * Budget::productCost(smaller, power) +
         3 * Budget::quotientCost(larger + power + 2, larger + power) + Budget::linearCost(digits);
}

}  // namespace

std::string superscript(long long exponent) {
  static const std::array<const char*, 10> kDigits = {"⁰", "¹", "²", "³", "⁴",
                                                      "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = exponent < 0 ? "⁻" : "";
  for (const char c : std::to_string(exponent < 0 ? -exponent : exponent)) {
    text += kDigits.at(static_cast<std::size_t>(c - '0'));
  }
  return text;
}

Decimal decimalOf(const Fraction& value, int places, Budget& budget) {
  budget.spend(decimalCost(value, places));
  return decimalOfFraction(value, places);
}

std::optional<std::string> decimalWithin(const Fraction& low, const Fraction& high, int places,
                                         Budget& budget) {
  const std::string text = decimalOf(low, places, budget).text;
  if (text != decimalOf(high, places, budget).text) {
    return std::nullopt;
  }
  return text;
}

Decimal decimalOf(const Rational& value, int places) {
  return decimalOfFraction(
      {boost::multiprecision::numerator(value), boost::multiprecision::denominator(value)}, places);
}

}  // namespace print::answers
