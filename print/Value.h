#ifndef MATHPAPER_PRINT_VALUE_H_
#define MATHPAPER_PRINT_VALUE_H_

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <optional>
#include <string>

#include "Algebraic.h"

// The value of a question or of part of one: exact, as a quotient of two Algebraic numbers, and
// beside it a 50-digit approximation that only ever serves for printing an irrational answer,
// never for a decision. Or no value at all, with the reason (a division by zero, tan90°).
//
// Fifty digits rather than a long double: the largest irrational answers reach about 10^17
// (√99 * 100² * 100² * 100² * 100²), where a long double has no fourth decimal left.
class Value {
 public:
  using Approximation = boost::multiprecision::cpp_bin_float_50;

  static Value whole(int n);
  static Value squared(int n);
  static Value squareRoot(int n);
  static Value sine(int degrees);
  static Value cosine(int degrees);
  // No value where the cosine is zero; `text` names the term in the reason.
  static Value tangent(int degrees, const std::string& text);

  // Left to right: an operand without a value gives the result its reason, the left one first.
  Value plus(const Value& other) const;
  Value minus(const Value& other) const;
  Value times(const Value& other) const;
  // No value when `divisor` is exactly zero; `divisorText` names it in the reason.
  Value dividedBy(const Value& divisor, const std::string& divisorText) const;

  bool hasValue() const { return reason_.empty(); }
  // Why there is no value; empty when there is one.
  const std::string& reason() const { return reason_; }
  // The value when it is rational; nothing when it is irrational or there is none.
  std::optional<Rational> exact() const;
  const Approximation& approximation() const { return approximation_; }

  // The answer as a key prints it: 622; -6563/39 ≈ -168.28; 1/2 = 0.5; ≈ 6.0828;
  // 1/1050 ≈ 9.5 × 10⁻⁴; 无解（除数 (2 × 3 - 6) 等于 0）, with × and ÷ in the reason when
  // `schoolSigns` holds, as the question shows them.
  std::string answerText(bool schoolSigns = true) const;

 private:
  Value(Algebraic numerator, Algebraic denominator, Approximation approximation);
  static Value without(const std::string& reason);

  Algebraic numerator_;
  Algebraic denominator_;  // never zero
  Approximation approximation_;
  std::string reason_;
};

// A decimal as a key shows it, and whether it is the value itself or only near it.
struct Decimal {
  std::string text;
  bool exact = false;
};

// `value` in decimal, one rule for every answer: `places` decimals (rounded half away from
// zero), more where that leaves fewer than two significant digits (0.0050, 0.033); a value below
// 0.001 or from 10⁹ on, in size, as a textbook writes it, two significant digits times a power
// of ten (9.5 × 10⁻⁴). Final zeros only where the decimal is rounded (0.0050, but 0.5 and
// 1 × 10⁻¹⁶ for the values themselves).
Decimal decimalOf(const Rational& value, int places);

// `text` with × and ÷ for * and /.
std::string withSchoolSigns(const std::string& text);

#endif  // MATHPAPER_PRINT_VALUE_H_
