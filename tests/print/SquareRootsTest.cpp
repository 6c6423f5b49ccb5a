// The exact steps into a field of square roots: numbers with angles brought to their roots,
// quotients with their denominators rationalised, and square roots that denest, each compared
// with the number worked out by hand.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/Algebraic.h"
#include "answers/Budget.h"
#include "answers/SquareRoots.h"
#include "gtest/gtest.h"

namespace {

using print::answers::Algebraic;
using print::answers::Budget;
using print::answers::Integer;
using print::answers::quotientWithoutAngles;
using print::answers::Rational;
using print::answers::signOf;
using print::answers::squareRootWithout;
using print::answers::withoutAngles;

using Terms = std::vector<std::pair<Rational, Integer>>;

// Σ q·√m over `terms` (q, m), without angles.
Algebraic sumOf(const Terms& terms) {
  Budget budget;
  Algebraic sum;
  for (const auto& [q, m] : terms) {
    sum = sum.plus(Algebraic::squareRoot(m, budget).scaled(q, budget), budget);
  }
  return sum;
}

// Whether `found` is the number `expected`, or nothing where nothing is expected.
testing::AssertionResult is(const std::optional<Algebraic>& found,
                            const std::optional<Terms>& expected) {
  if (!found || !expected) {
    return found.has_value() == expected.has_value()
               ? testing::AssertionSuccess()
               : testing::AssertionFailure() << (found ? "a number" : "nothing") << " found";
  }
  Budget budget;
  if (found->conductor() != 1) {
    return testing::AssertionFailure() << "angles left";
  }
  return found->minus(sumOf(*expected), budget).isZero()
             ? testing::AssertionSuccess()
             : testing::AssertionFailure() << "another number";
}

Algebraic times(const Algebraic& a, const Algebraic& b) {
  Budget budget;
  return a.times(b, budget);
}

TEST(SquareRootsTest, BringsANumberWithAnglesToItsRootsExactlyWhereItHasThem) {
  Budget budget;
  // sin 15° = (√6 - √2)/4, cos 36° = (1 + √5)/4, sin 18° = (√5 - 1)/4, tan 15° in its
  // quotient below; sin²36° = (1 - cos 72°)/2 = (5 - √5)/8; √7·cos 30° = √21/2.
  EXPECT_TRUE(is(withoutAngles(Algebraic::sine(15), budget), Terms{{{1, 4}, 6}, {{-1, 4}, 2}}));
  EXPECT_TRUE(is(withoutAngles(Algebraic::cosine(36), budget), Terms{{{1, 4}, 1}, {{1, 4}, 5}}));
  EXPECT_TRUE(is(withoutAngles(Algebraic::sine(18), budget), Terms{{{-1, 4}, 1}, {{1, 4}, 5}}));
  EXPECT_TRUE(is(withoutAngles(Algebraic::cosine(135), budget), Terms{{{-1, 2}, 2}}));
  const Algebraic sine36 = Algebraic::sine(36);
  EXPECT_TRUE(is(withoutAngles(times(sine36, sine36), budget), Terms{{{5, 8}, 1}, {{-1, 8}, 5}}));
  const Algebraic root7 = Algebraic::squareRoot(7, budget);
  EXPECT_TRUE(is(withoutAngles(times(root7, Algebraic::cosine(30)), budget), Terms{{{1, 2}, 21}}));
  // sin 17°, sin 36° = √(10 - 2√5)/4 and cos 1° lie in no field of square roots.
  EXPECT_TRUE(is(withoutAngles(Algebraic::sine(17), budget), std::nullopt));
  EXPECT_TRUE(is(withoutAngles(sine36, budget), std::nullopt));
  EXPECT_TRUE(is(withoutAngles(times(root7, Algebraic::cosine(1)), budget), std::nullopt));
  // A number without angles is one already.
  EXPECT_TRUE(is(withoutAngles(sumOf({{1, 3}, {2, 1}}), budget), Terms{{1, 3}, {2, 1}}));
}

TEST(SquareRootsTest, RationalisesTheDenominatorOfAQuotientInTheField) {
  Budget budget;
  // 1/(1 + √2) = √2 - 1; √2/(√3 - 1) = (√6 + √2)/2; 13/(3√16878) = 13√16878/50634;
  // 1/(√2 + √3 + √5) = (2√3 + 3√2 - √30)/12 (times (√2 + √3 - √5), then times √6).
  EXPECT_TRUE(is(quotientWithoutAngles(sumOf({{1, 1}}), sumOf({{1, 1}, {1, 2}}), budget),
                 Terms{{1, 2}, {-1, 1}}));
  EXPECT_TRUE(is(quotientWithoutAngles(sumOf({{1, 2}}), sumOf({{1, 3}, {-1, 1}}), budget),
                 Terms{{{1, 2}, 6}, {{1, 2}, 2}}));
  EXPECT_TRUE(is(quotientWithoutAngles(sumOf({{13, 1}}), sumOf({{3, 16878}}), budget),
                 Terms{{{13, 50634}, 16878}}));
  EXPECT_TRUE(is(quotientWithoutAngles(sumOf({{1, 1}}), sumOf({{1, 2}, {1, 3}, {1, 5}}), budget),
                 Terms{{{1, 6}, 3}, {{1, 4}, 2}, {{-1, 12}, 30}}));
  // tan 15° = sin 15° / cos 15° = 2 - √3: a denominator in the field; and
  // sin 1°·(1 + √2) / sin 1° = 1 + √2, a denominator outside it, which its other images bring
  // in; tan 1° lies in no such field.
  EXPECT_TRUE(is(quotientWithoutAngles(Algebraic::sine(15), Algebraic::cosine(15), budget),
                 Terms{{2, 1}, {-1, 3}}));
  const Algebraic sine1 = Algebraic::sine(1);
  EXPECT_TRUE(is(quotientWithoutAngles(times(sine1, sumOf({{1, 1}, {1, 2}})), sine1, budget),
                 Terms{{1, 1}, {1, 2}}));
  EXPECT_TRUE(is(quotientWithoutAngles(sine1, Algebraic::cosine(1), budget), std::nullopt));
}

TEST(SquareRootsTest, FindsTheRootsThatDenestAndNoOthers) {
  struct Row {
    Terms radicand;
    std::optional<Terms> root;
  };
  const std::vector<Row> rows = {
      // (√2 - 1)² = 3 - 2√2, (2 + √3)² = 7 + 4√3, (√3 - √2)² = 5 - 2√6.
      {{{3, 1}, {-2, 2}}, Terms{{1, 2}, {-1, 1}}},
      {{{7, 1}, {4, 3}}, Terms{{2, 1}, {1, 3}}},
      {{{5, 1}, {-2, 6}}, Terms{{1, 3}, {-1, 2}}},
      // ((√6 + √2)/2)² = (8 + 4√3)/4 = 2 + √3: a root that brings in √2.
      {{{2, 1}, {1, 3}}, Terms{{{1, 2}, 6}, {{1, 2}, 2}}},
      // (√2 + √3 + √5)² = 10 + 2√6 + 2√10 + 2√15; √2·(√2 + √3) squared = 10 + 4√6.
      {{{10, 1}, {2, 6}, {2, 10}, {2, 15}}, Terms{{1, 2}, {1, 3}, {1, 5}}},
      {{{10, 1}, {4, 6}}, Terms{{2, 1}, {1, 6}}},
      // Rational radicands: √(9/4) = 3/2, √6.
      {{{Rational(9, 4), 1}}, Terms{{Rational(3, 2), 1}}},
      {{{6, 1}}, Terms{{1, 6}}},
      // No root in a field of square roots: 1 - √2 is below 0, so √(1 + √2) has none; √√2;
      // 2 + √2 = √2·(√2 + 1), whose norm 2 is no square; (√2 + √3 + √5)² + 1.
      {{{1, 1}, {1, 2}}, std::nullopt},
      {{{1, 2}}, std::nullopt},
      {{{2, 1}, {1, 2}}, std::nullopt},
      {{{11, 1}, {2, 6}, {2, 10}, {2, 15}}, std::nullopt},
  };
  for (const Row& row : rows) {
    Budget budget;
    const Algebraic radicand = sumOf(row.radicand);
    EXPECT_TRUE(is(squareRootWithout(radicand, budget), row.root))
        << "the root of the radicand of row " << &row - rows.data();
  }
}

TEST(SquareRootsTest, TellsTheSignOfANumberExactly) {
  Budget budget;
  // 99/70 is within 7.3·10⁻⁵ of √2, above it; 1 - sin 90° is 0.
  EXPECT_EQ(signOf(sumOf({{1, 2}, {Rational(-99, 70), 1}}), budget), -1);
  EXPECT_EQ(signOf(sumOf({{1, 2}, {Rational(-140, 99), 1}}), budget), 1);
  EXPECT_EQ(signOf(Algebraic::rational(1).minus(Algebraic::sine(90), budget), budget), 0);
  EXPECT_EQ(signOf(Algebraic::cosine(91), budget), -1);
}

}  // namespace
