// A value made of operations: its bound, that a value which is not 0 is at least 2^-zeroBits()
// in size, holds for values built to be tiny, worked out apart in Boost's 100-digit floating
// point; and the decisions it makes by that bound are exact, a 0 through roots included.

#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <string>
#include <vector>

#include "answers/Algebraic.h"
#include "answers/Budget.h"
#include "answers/Expression.h"
#include "gtest/gtest.h"

namespace {

using print::answers::Algebraic;
using print::answers::Budget;
using print::answers::Expression;
using print::answers::Integer;
using print::answers::Rational;
using print::answers::rationalValue;
using Digits = boost::multiprecision::cpp_bin_float_100;
using Node = Expression::Node;

// A leaf whose value is q alone: the second argument is 1 in each leaf these tests build, so the
// first argument is the whole value.
Node number(const Rational& q) {
  return Expression::leaf(Algebraic::rational(q), Algebraic::rational(1));
}

// Σ q·√m over `terms`.
Node roots(const std::vector<std::pair<Rational, int>>& terms) {
  Budget budget;
  // The sum starts at 0, and a pair with m = 1 adds a plain fraction, since √1 = 1: {{3, 1}, {-2,
  // 2}} builds 3 - 2√2.
  Algebraic sum;
  for (const auto& [q, m] : terms) {
    sum = sum.plus(Algebraic::squareRoot(m, budget).scaled(q, budget), budget);
  }
  return Expression::leaf(sum, Algebraic::rational(1));
}

// One number reached by two ways: `value` is the node under test, `independent` the same formula
// in 100-digit floating point, so that an error in the exact arithmetic shows as a disagreement.
struct Tiny {
  const char* what;
  Node value;
  Digits independent;
};

// The rows start from an irrational number less a fraction close to it, so that what is left is
// tiny but not 0: √2 - 99/70 is about -0.000072, and √2 + √3 - 3.146264369941972 about 3.4e-16. A
// bound that promised too few bits could take such a value for 0.
TEST(ExpressionTest, BoundsAValueThatIsNotZeroAwayFromZero) {
  const Digits two = sqrt(Digits(2));
  const Digits cosine1 = cos(boost::math::constants::pi<Digits>() / 180);
  // cos 1° cut after 28 decimals. It is given as a string because the numerator, near 10^28, does
  // not fit a 64-bit integer.
  const Rational near1("9998476951563912391570115588/10000000000000000000000000000");
  const std::vector<Tiny> rows = {
      {"√2 - 99/70", Expression::difference(roots({{1, 2}}), number(Rational(99, 70))),
       two - Digits(99) / 70},
      {"√2 + √3 - 3.146264369941972",
       Expression::difference(roots({{1, 2}, {1, 3}}),
                              number(Rational("3146264369941972/1000000000000000"))),
       two + sqrt(Digits(3)) - Digits("3.146264369941972")},
      {"√(1 + √2) - 1.553773974",
       Expression::difference(Expression::root(roots({{1, 1}, {1, 2}}), true),
                              number(Rational(1553773974, 1000000000))),
       sqrt(1 + two) - Digits("1.553773974")},
      {"cos 1° - 0.99984769515639123915701155880",
       Expression::difference(Expression::leaf(Algebraic::cosine(1), Algebraic::rational(1)),
                              number(near1)),
       cosine1 - Digits(near1)},
      {"(√2 - 99/70)·(√2 - 99/70) / 10¹²",
       Expression::quotient(
           Expression::product(Expression::difference(roots({{1, 2}}), number(Rational(99, 70))),
                               Expression::difference(roots({{1, 2}}), number(Rational(99, 70)))),
           number(Rational(Integer(1000000000000)))),
       (two - Digits(99) / 70) * (two - Digits(99) / 70) / Digits(1e12)},
  };
  for (const Tiny& row : rows) {
    const Digits size = abs(row.independent);
    // Subtracting nearly equal numbers cancels their leading digits, so the 100-digit result means
    // something only while it stays far above 1e-100. The check also keeps 0 out of log2.
    ASSERT_GT(size, Digits("1e-60")) << row.what;
    // For √2 - 99/70, log2 of the size is about -13.8, so zeroBits() must be at least 13.8.
    EXPECT_GE(log2(size), -Digits(row.value->zeroBits())) << row.what;
    Budget budget;
    EXPECT_EQ(row.value->sign(budget), row.independent > 0 ? 1 : -1) << row.what;
  }
}

TEST(ExpressionTest, DecidesAZeroAndARationalValueMadeThroughRoots) {
  Budget budget;
  // √(3 - 2√2) = √2 - 1 and √(1 + √2)·√(1 + √2) = 1 + √2: both differences are exactly 0.
  const Node denested = Expression::difference(Expression::root(roots({{3, 1}, {-2, 2}}), true),
                                               roots({{1, 2}, {-1, 1}}));
  EXPECT_EQ(denested->sign(budget), 0);
  const Node root = Expression::root(roots({{1, 1}, {1, 2}}), true);
  EXPECT_EQ(Expression::difference(Expression::product(root, root), roots({{1, 1}, {1, 2}}))
                ->sign(budget),
            0);
  // √2·√(2/9) = 2/3, whose denominator the bound allows.
  const Node third = Expression::product(Expression::root(number(2), false),
                                         Expression::root(number(Rational(2, 9)), false));
  EXPECT_EQ(rationalValue(third, budget), Rational(2, 3));
  // The denominator of 2/3 is 3, so the bound must reach log2 3, about 1.58 bits.
  EXPECT_GE(third->denominatorBits(), log2(Expression::Bound(3)));
  // √(1 + √2) - 1, about 0.554, is irrational, so there is no fraction to return.
  EXPECT_FALSE(rationalValue(Expression::difference(root, number(1)), budget));
}

}  // namespace
