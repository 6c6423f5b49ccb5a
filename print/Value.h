#ifndef MATHPAPER_PRINT_VALUE_H_
#define MATHPAPER_PRINT_VALUE_H_

#include <array>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Algebraic.h"

class Conjugates;

// The value of a question or of part of one, or no value at all with the reason (a division by
// zero, tan90°, the root of a negative number).
//
// A value is exact wherever the exact forms hold it: a quotient of two Algebraic numbers, so
// that a rational answer is known as one and a zero divisor is known to be zero, never guessed
// from a rounded decimal. A root of an irrational number (√(1 + √2)), or a number too tangled
// for the exact forms, is known only within a narrow interval computed to 700 digits: it is
// answered in decimals and never claimed exact, and a division by it is refused when the
// interval holds 0.
//
// Sizes are bounded, so that a hostile question cannot make the arithmetic run away: a result
// with a number of more than 2048 bits in its exact form, or beyond 10^1200 in size, is refused
// by throwing std::invalid_argument with the reason in Chinese.
class Value {
 public:
  using Approximation = boost::multiprecision::cpp_bin_float_50;

  // Zero.
  Value();

  static Value whole(int n);
  // sin and cos of any whole number of degrees.
  static Value sine(long long degrees);
  static Value cosine(long long degrees);
  // No value where the cosine is zero; `text` names the term in the reason.
  static Value tangent(long long degrees, const std::string& text);

  // An operand without a value gives the result its reason, the left one first.
  Value plus(const Value& other) const;
  Value minus(const Value& other) const;
  Value times(const Value& other) const;
  // No value when `divisor` is exactly zero; `divisorText` names it in the reason. Throws
  // std::invalid_argument when the divisor is known only within an interval that holds 0.
  Value dividedBy(const Value& divisor, const std::string& divisorText) const;
  // No value for a negative number; `text` names it in the reason. Throws std::invalid_argument
  // when the sign of a number known only within an interval cannot be told.
  Value squareRoot(const std::string& text) const;

  // The same value with its answer worked out once, for a value that is read many times. A
  // settled value is for reading only: it takes part in no further operation.
  Value settled() const;

  bool hasValue() const { return reason_.empty(); }
  // Why there is no value; empty when there is one.
  const std::string& reason() const { return reason_; }
  // The value when it is rational; nothing when it is irrational or there is none.
  std::optional<Rational> exact() const;
  // An approximation of the value, for checks and display only: exact to a double's precision
  // where the fast check settled the answer, to about 50 digits otherwise; 0 when there is
  // none. The key's decimals never come from it alone (see answerText).
  Approximation approximation() const;

  // The answer as a key prints it: 622; -6563/39 ≈ -168.28; 1/2 = 0.5; ≈ 6.0828;
  // 1/1050 ≈ 9.5 × 10⁻⁴; 无解（除数 (2 × 3 - 6) 等于 0）, with × and ÷ in the reason when
  // `schoolSigns` holds, as the question shows them.
  std::string answerText(bool schoolSigns = true) const;

 private:
  friend class Conjugates;
  struct Exact;
  struct Interval;
  struct Answer;

  explicit Value(std::shared_ptr<const Exact> exact);
  explicit Value(std::shared_ptr<const Interval> interval);
  static Value without(const std::string& reason);
  static Value checked(Algebraic numerator, Algebraic denominator);
  // The value within an interval of 700 digits.
  Interval interval() const;
  Answer answer() const;

  std::shared_ptr<const Exact> exact_;        // set for an exact value
  std::shared_ptr<const Interval> interval_;  // set for one known only within an interval
  std::shared_ptr<const Answer> answer_;      // set once settled
  std::string reason_;
};

// The quick reading of a question with angles and without roots, which is almost every 高中
// question: instead of its exact form, the value and four of its images under the automorphisms
// ζ -> ζ^k of the 360th cyclotomic field, each in double precision within bounds. The chosen k
// (91, 181, 281, 217) generate the group of all of them, so a value that none of them moves is
// moved by none and is rational; one that a bound shows moved is irrational, and then its
// decimal, when the bounds settle it, is its answer. Whatever the bounds cannot settle (a
// possibly rational value, a divisor near 0, an angle whose tangent does not exist, a number
// too large for a double) throws Undecided, and the question is read again with Value, which
// settles everything exactly.
class Conjugates {
 public:
  struct Undecided {};

  static Conjugates whole(int n);
  static Conjugates sine(long long degrees);
  static Conjugates cosine(long long degrees);
  static Conjugates tangent(long long degrees, const std::string& text);

  Conjugates plus(const Conjugates& other) const;
  Conjugates minus(const Conjugates& other) const;
  Conjugates times(const Conjugates& other) const;
  Conjugates dividedBy(const Conjugates& divisor, const std::string& divisorText) const;
  // Never settled here: a question with roots is read with Value.
  Conjugates squareRoot(const std::string& text) const;

  // The value shown irrational, with its answer settled; throws Undecided otherwise.
  Value settled() const;

  static constexpr std::size_t kImages = 5;

 private:
  struct Image {
    double mid = 0;
    double radius = 0;
    bool known = true;  // false where a divisor's image came too near 0 to divide by
  };

  // The images of `operation` on the images of both, each of them; throws Undecided where the
  // value's own is lost.
  template <class Operation>
  Conjugates combined(const Conjugates& other, Operation operation) const;

  std::array<Image, kImages> images_{};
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
