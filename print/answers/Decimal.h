#ifndef MATHPAPER_PRINT_ANSWERS_DECIMAL_H_
#define MATHPAPER_PRINT_ANSWERS_DECIMAL_H_

#include <string>

#include "answers/Algebraic.h"

namespace print::answers {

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

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_DECIMAL_H_
