#ifndef MATHPAPER_PRINT_ANSWERS_SCALEDBALL_H_
#define MATHPAPER_PRINT_ANSWERS_SCALEDBALL_H_

#include <optional>
#include <string>
#include <utility>

#include "answers/Ball.h"
#include "answers/Budget.h"

namespace print::answers {

// A real number known within a ball m times 2^e, with m a Ball between 1 and 4 of a fixed
// number of bits and e a whole exponent kept apart: a value whose size is far beyond what a
// ball of fixed precision holds (999999999 to the 2^32nd power, sin 1° to the same) known to a
// relative precision instead. Every operation widens the ball by all that the rounding may
// have moved it, as a Ball does; one that would take the exponent beyond ±2^60 has no result.
class ScaledBall {
 public:
  // `ball` with a mantissa of `bits` bits; nothing where it holds 0.
  static std::optional<ScaledBall> of(const Ball& ball, int bits);
  // top / bottom, not 0, with a mantissa of `bits` bits, by one division charged to `budget`.
  static std::optional<ScaledBall> of(const Fraction& value, int bits, Budget& budget);

  std::optional<ScaledBall> times(const ScaledBall& other, Budget& budget) const;
  // Nothing where `divisor` holds 0.
  std::optional<ScaledBall> dividedBy(const ScaledBall& divisor, Budget& budget) const;
  // For a number above 0.
  std::optional<ScaledBall> root(Budget& budget) const;
  std::optional<ScaledBall> plus(const ScaledBall& other, Budget& budget) const;
  std::optional<ScaledBall> minus(const ScaledBall& other, Budget& budget) const;

  // 1 or -1 where the ball is on one side of 0, 0 where it holds it.
  int sign() const { return mantissa_.sign(); }
  // The e of the value m·2^e, 1 ≤ m < 4.
  long long exponent() const { return exponent_; }

  // The decimal that every number in the ball shows by decimalOf's rule, when they all show
  // the same one; nothing when they do not, or the value is 0 or its decimal exponent is
  // beyond ±10^15.
  std::optional<std::string> decimal(int places, Budget& budget) const;

 private:
  ScaledBall(Ball mantissa, long long exponent)
      : mantissa_(std::move(mantissa)), exponent_(exponent) {}
  // The same number with its mantissa brought back to between 1 and 4; nothing where it holds
  // 0 or the exponent runs out.
  static std::optional<ScaledBall> normalized(const Ball& mantissa, long long exponent);

  Ball mantissa_;  // at a precision of its bits
  long long exponent_;
};

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_SCALEDBALL_H_
