// Balls are proven enclosures: the true value, told apart from the ball's own arithmetic (by
// squaring its ends exactly, or by Boost's own sine at more digits than the ball has), lies in
// every ball made, and the ball narrows as the precision grows.

#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <optional>
#include <string>

#include "answers/Ball.h"
#include "gtest/gtest.h"

namespace {

using print::answers::Ball;
using print::answers::CosineTable;
using print::answers::Integer;
using print::answers::Rational;
using Digits = boost::multiprecision::cpp_bin_float_100;

// Whether the ball holds q·√n, for q > 0 and n ≥ 0: low ≤ q·√n ≤ high, compared squared in
// exact fractions.
testing::AssertionResult holdsRoot(const Ball& ball, const Rational& q, const Integer& n) {
  const Rational low = ball.low() / q;
  const Rational high = ball.high() / q;
  if ((low <= 0 || low * low <= n) && high >= 0 && high * high >= n) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "[" << ball.low() << ", " << ball.high() << "]";
}

Rational width(const Ball& ball) {
  return ball.high() - ball.low();
}

TEST(BallTest, HoldsTheRootItIsMadeForAndNarrowsWithThePrecision) {
  for (const int n : {2, 3, 1000003, 999999937}) {
    Rational last = 1;
    for (const int precision : {64, 128, 512, 2048}) {
      const Ball root = Ball::rootOf(n, precision);
      EXPECT_TRUE(holdsRoot(root, 1, n)) << n << " at " << precision;
      EXPECT_LT(width(root), Rational(1, Integer(1) << static_cast<unsigned>(precision - 4)))
          << n << " at " << precision;
      EXPECT_LT(width(root), last);
      last = width(root);
    }
  }
  EXPECT_TRUE(holdsRoot(Ball::rootOf(0, 64), 1, 0));
  EXPECT_EQ(Ball::rootOf(49, 64).low(), 7);
}

// Each operation's ball holds the exact result of the exact operands: (√5/3)·(√5/3) = 5/9,
// √5/3 + √5/3 = (2/3)·√5, (√5/3) / √5 = 1/3, and the root of √5's square is √5 again.
TEST(BallTest, HoldsTheResultOfEachOperationOnWhatItHolds) {
  for (const int precision : {64, 300, 1000}) {
    const Ball third = Ball::of(Rational(1, 3), precision);
    const Ball root = Ball::rootOf(5, precision);
    const Ball product = root * third;
    EXPECT_TRUE(holdsRoot(product, Rational(1, 3), 5)) << precision;
    const Ball square = product * product;
    EXPECT_LE(square.low(), Rational(5, 9));
    EXPECT_GE(square.high(), Rational(5, 9));
    EXPECT_TRUE(holdsRoot(product + product, Rational(2, 3), 5)) << precision;
    EXPECT_TRUE(holdsRoot(root - root.halved(1), Rational(1, 2), 5)) << precision;
    const auto ratio = product.dividedBy(root);
    ASSERT_TRUE(ratio);
    EXPECT_LE(ratio->low(), Rational(1, 3));
    EXPECT_GE(ratio->high(), Rational(1, 3));
    EXPECT_TRUE(holdsRoot((root * root).root(), 1, 5)) << precision;
    EXPECT_TRUE(holdsRoot(root.scaled(7).shrunk(3), Rational(7, 3), 5)) << precision;
    EXPECT_TRUE(holdsRoot(root.halved(3), Rational(1, 8), 5)) << precision;
    EXPECT_TRUE(holdsRoot(Ball::rootOf(5, 2 * precision).at(precision), 1, 5)) << precision;
  }
  // No quotient by a ball that holds 0; and a ball's sign only where it excludes 0.
  EXPECT_FALSE(Ball::rootOf(2, 64).dividedBy(Ball::exact(0, 64)));
  EXPECT_EQ((Ball::rootOf(2, 64) - Ball::rootOf(2, 64)).sign(), 0);
  EXPECT_EQ((Ball::rootOf(2, 64) - Ball::of(Rational(99, 70), 64)).sign(), -1);
}

// cos j° for 0 ≤ j < 360 where it is rational: at the multiples of 60° and of 90° (Niven).
std::optional<Rational> rationalCosine(int j) {
  switch (j) {
    case 0:
      return Rational(1);
    case 60:
    case 300:
      return Rational(1, 2);
    case 90:
    case 270:
      return Rational(0);
    case 120:
    case 240:
      return Rational(-1, 2);
    case 180:
      return Rational(-1);
    default:
      return std::nullopt;
  }
}

// cos j° within its ball at each precision: exactly where it is rational (0, ±1/2, ±1), and
// otherwise beside Boost's own cosine of the angle at 100 digits, which is far nearer to it than
// the ball's radius.
TEST(BallTest, HoldsTheCosineOfEveryWholeDegree) {
  const Digits degree = boost::math::constants::pi<Digits>() / 180;
  const Digits margin("1e-90");
  for (const int precision : {64, 256}) {
    const CosineTable table(precision);
    for (int j = 0; j < 360; ++j) {
      const Ball ball = table.cosine(j);
      EXPECT_LT(Digits(width(ball)), ldexp(Digits(1), 12 - precision)) << j << "° at " << precision;
      if (const std::optional<Rational> exact = rationalCosine(j)) {
        EXPECT_LE(ball.low(), *exact) << j << "° at " << precision;
        EXPECT_GE(ball.high(), *exact) << j << "° at " << precision;
        continue;
      }
      const Digits near = cos(degree * j);
      EXPECT_LE(Digits(ball.low()), near - margin) << j << "° at " << precision;
      EXPECT_GE(Digits(ball.high()), near + margin) << j << "° at " << precision;
    }
  }
}

}  // namespace
