// Exact numbers: equal numbers have equal terms, zero has none, rational ones are known as such,
// and the automorphisms of their field act as the trigonometry of the test's own identities says.

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "answers/Algebraic.h"
#include "answers/Budget.h"
#include "gtest/gtest.h"

namespace {

using print::answers::Algebraic;
using print::answers::Budget;
using print::answers::Integer;
using print::answers::Rational;

Algebraic root(const Integer& n) {
  Budget budget;
  return Algebraic::squareRoot(n, budget);
}

Algebraic times(const Algebraic& a, const Algebraic& b) {
  Budget budget;
  return a.times(b, budget);
}

Algebraic plus(const Algebraic& a, const Algebraic& b) {
  Budget budget;
  return a.plus(b, budget);
}

Algebraic minus(const Algebraic& a, const Algebraic& b) {
  Budget budget;
  return a.minus(b, budget);
}

Algebraic scaled(const Algebraic& a, const Rational& q) {
  Budget budget;
  return a.scaled(q, budget);
}

TEST(AlgebraicTest, GivesEqualNumbersEqualTermsHoweverTheyAreMade) {
  const Algebraic one = Algebraic::rational(1);
  // √8 = 2√2, (√2 + √3)² = 5 + 2√6, √2·cos 45° = 1, sin²x + cos²x = 1 at any angle, and
  // 2·cos 36° = 1/2 + √5/2 in the form with angles as in the one without.
  EXPECT_EQ(root(8), scaled(root(2), 2));
  const Algebraic sum = plus(root(2), root(3));
  EXPECT_EQ(times(sum, sum), plus(Algebraic::rational(5), scaled(root(6), 2)));
  EXPECT_EQ(times(root(2), Algebraic::cosine(45)), one);
  for (const int degrees : {1, 17, 36, 89, 200, 359}) {
    const Algebraic s = Algebraic::sine(degrees);
    const Algebraic c = Algebraic::cosine(degrees);
    EXPECT_EQ(plus(times(s, s), times(c, c)), one) << degrees;
  }
  EXPECT_TRUE(minus(scaled(Algebraic::cosine(36), 2),
                    plus(Algebraic::rational(Rational(1, 2)), scaled(root(5), Rational(1, 2))))
                  .isZero());
  // √(p·q)·√(p·r) = p·√(q·r) for primes beyond the trial division, whose radicands share p.
  const Integer p = 999999937;
  const Integer q = 999999929;
  const Integer r = 999999893;
  EXPECT_EQ(times(root(p * q), root(p * r)), scaled(root(q * r), Rational(p)));
}

TEST(AlgebraicTest, IsZeroOrRationalExactlyWhereTheValueIs) {
  EXPECT_TRUE(minus(Algebraic::sine(10), Algebraic::cosine(80)).isZero());
  EXPECT_TRUE(minus(times(root(2), root(3)), root(6)).isZero());
  EXPECT_FALSE(minus(root(2), scaled(Algebraic::rational(1), Rational(99, 70))).isZero());
  EXPECT_EQ(Algebraic::cosine(60).rational(), Rational(1, 2));
  EXPECT_EQ(minus(root(5), scaled(Algebraic::cosine(36), 4)).rational(), Rational(-1));
  EXPECT_FALSE(Algebraic::sine(45).isRational());
  EXPECT_FALSE(root(7).rational());
  EXPECT_TRUE(Algebraic::cosine(90).isZero());
  Budget budget;
  EXPECT_EQ(scaled(plus(root(2), root(3)), 2).ratioTo(plus(root(2), root(3)), budget), Rational(2));
  EXPECT_FALSE(root(2).ratioTo(root(3), budget));
}

// ζ -> ζ^k takes cos d° to cos kd°, and √2 = 2·cos 45° to 2·cos 45k°; it fixes the roots of the
// other primes, and the flip of a generator takes its root to its negative.
TEST(AlgebraicTest, MapsANumberByTheAutomorphismsOfItsField) {
  Budget budget;
  EXPECT_EQ(Algebraic::cosine(1).conjugate(7, budget), Algebraic::cosine(7));
  EXPECT_EQ(Algebraic::cosine(20).conjugate(49, budget), Algebraic::cosine(260));
  EXPECT_TRUE(minus(root(2).conjugate(11, budget), scaled(root(2), -1)).isZero());
  EXPECT_TRUE(minus(root(3).conjugate(49, budget), root(3)).isZero());
  EXPECT_TRUE(minus(root(7).conjugate(13, budget), root(7)).isZero());
  EXPECT_EQ(plus(root(2), root(3)).flipped(3, budget), minus(root(2), root(3)));
  EXPECT_EQ(root(6).flipped(2, budget), scaled(root(6), -1));
}

TEST(AlgebraicTest, StopsAtItsBudgetRatherThanGrowingWithoutEnd) {
  Budget budget;
  const std::array<int, 12> primes = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  Algebraic x =
      std::accumulate(primes.begin(), primes.end(), Algebraic(), [&](const Algebraic& sum, int p) {
        return sum.plus(Algebraic::squareRoot(p, budget), budget);
      });
  EXPECT_THROW(
      {
        for (int i = 0; i < 64; ++i) {
          x = x.times(x, budget);
        }
      },
      Budget::Exhausted);
}

}  // namespace
