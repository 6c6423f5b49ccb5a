#ifndef MATHPAPER_PRINT_ANSWERS_BALL_H_
#define MATHPAPER_PRINT_ANSWERS_BALL_H_

#include <cstddef>
#include <optional>
#include <vector>

#include "answers/Algebraic.h"
#include "answers/Decimal.h"

namespace print::answers {

// A real number known within a ball of fixed-point numbers: it lies in
// [(mid - rad)·2^-p, (mid + rad)·2^-p], p being the precision in bits. Every operation rounds
// its result's midpoint and widens its radius by all that the rounding and the operands' own
// radii may have moved it, so the ball always holds the true value; only integer arithmetic
// is used, so the same operations give the same balls on every machine.
class Ball {
 public:
  // [(mid - radius)·2^-p, (mid + radius)·2^-p].
  static Ball around(const Integer& mid, const Integer& radius, int precision);
  static Ball exact(const Integer& n, int precision);
  static Ball of(const Rational& q, int precision);
  // √n for n ≥ 0.
  static Ball rootOf(const Integer& n, int precision);

  Ball operator+(const Ball& other) const;
  Ball operator-(const Ball& other) const;
  Ball operator-() const;
  Ball operator*(const Ball& other) const;
  // Nothing when `divisor` holds 0.
  std::optional<Ball> dividedBy(const Ball& divisor) const;
  // The root of a number known to be at least 0: the part of the ball below 0 is not in it.
  Ball root() const;
  // The ball divided by 2^k.
  Ball halved(int k) const;
  // The ball times the whole number `factor`, exactly.
  Ball scaled(const Integer& factor) const;
  // The ball divided by the whole number `divisor` > 0.
  Ball shrunk(const Integer& divisor) const;
  // The same ball at another precision, at most as narrow.
  Ball at(int precision) const;

  int precision() const { return precision_; }
  bool holdsZero() const;
  // 1 or -1 where the whole ball is on one side of 0, 0 where it holds 0.
  int sign() const;
  // Whether every number in the ball is smaller than 2^-bits in size.
  bool within(long long bits) const;
  // The ends as fractions in lowest terms: each costs a gcd, so they are for reading only.
  Rational low() const;
  Rational high() const;
  // The ends in units of 2^-p, as they are kept: mid - radius and mid + radius; and the same
  // as fractions over 2^p.
  Integer lowUnits() const { return mid_ - radius_; }
  Integer highUnits() const { return mid_ + radius_; }
  Fraction lowEnd() const;
  Fraction highEnd() const;
  const Integer& mid() const { return mid_; }
  const Integer& radius() const { return radius_; }
  // The bits of its radius, in units of 2^-p.
  long long radiusBits() const;
  // The most 64-bit words of its numbers: a measure of what the next operation costs.
  std::size_t words() const;

 private:
  Ball(Integer mid, Integer radius, int precision);

  Integer mid_;
  Integer radius_;
  int precision_ = 0;
};

// The gcd of a and b, with a division of the longer by the shorter first, which Boost's gcd,
// bit by bit, does not make: a gcd of a long number and a short one then costs about that
// division, as Budget::gcdCost counts it.
Integer greatestCommonDivisor(const Integer& a, const Integer& b);
// n / divisor and n % divisor, truncated, by a word at a time where the divisor is one word
// long, as Boost divides only by a machine word.
Integer quotient(const Integer& n, const Integer& divisor);
Integer remainder(const Integer& n, const Integer& divisor);

// ⌊√n⌋ for n ≥ 0, by Newton's method on the upper half of its bits: about the cost of one
// division of n by its root, where Boost's own takes one step for each bit.
Integer integerSquareRoot(const Integer& n);

// cos j° for every whole j, to a precision: computed once from radicals (cos 3° from cos 15°
// and cos 18°), the root of 4x³ - 3x = cos 3° near 1 for cos 1°, and turning by 1° up to 45°,
// which gives the sines that are the cosines from 45° to 90°.
class CosineTable {
 public:
  explicit CosineTable(int precision);

  // cos `degrees`° for 0 ≤ degrees < 360.
  Ball cosine(int degrees) const;
  int precision() const { return precision_; }

 private:
  int precision_;
  std::vector<Ball> quadrant_;  // cos 0° to cos 90°
};

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_BALL_H_
