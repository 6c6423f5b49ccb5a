#ifndef MATHPAPER_PRINT_ANSWERS_DECIMAL_H_
#define MATHPAPER_PRINT_ANSWERS_DECIMAL_H_

#include <optional>
#include <string>

#include "answers/Algebraic.h"
#include "answers/Budget.h"

namespace print::answers {

// A decimal as a key shows it, and whether it is the value itself or only near it.
struct Decimal {
  std::string text;
  bool exact = false;
};

// A number top / bottom with bottom > 0, not brought to lowest terms: an end of a ball, to be
// compared and rounded without the gcd that a Rational takes when it is made.
struct Fraction {
  Integer top;
  Integer bottom;
};

// `value` in decimal, one rule for every answer: `places` decimals (rounded half away from
// zero), more where that leaves fewer than two significant digits (0.0050, 0.033); a value below
// 0.001 or from 10⁹ on, in size, as a textbook writes it, two significant digits times a power
// of ten (9.5 × 10⁻⁴). Final zeros only where the decimal is rounded (0.0050, but 0.5 and
// 1 × 10⁻¹⁶ for the values themselves).
Decimal decimalOf(const Rational& value, int places);
// The same for top / bottom, its cost charged to `budget` first.
Decimal decimalOf(const Fraction& value, int places, Budget& budget);

// The decimal that every number between `low` and `high` shows by decimalOf's rule, when both
// ends show the same one (and so do all between them); nothing when they differ.
std::optional<std::string> decimalWithin(const Fraction& low, const Fraction& high, int places,
                                         Budget& budget);

// The exponent of a power of ten in raised digits, as the key writes it: -4 as ⁻⁴.
std::string superscript(long long exponent);

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_DECIMAL_H_
