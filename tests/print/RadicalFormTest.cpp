// The textbook form of a number of a field of square roots, by its one rule, from numbers built
// of their terms; every expected form is worked out by hand.

#include <string>
#include <utility>
#include <vector>

#include "answers/Algebraic.h"
#include "answers/Budget.h"
#include "answers/RadicalForm.h"
#include "gtest/gtest.h"

namespace {

using print::answers::Algebraic;
using print::answers::Budget;
using print::answers::Integer;
using print::answers::RadicalForm;
using print::answers::Rational;

// Σ q·√m over `terms` (q, m).
Algebraic sumOf(const std::vector<std::pair<Rational, Integer>>& terms) {
  Budget budget;
  Algebraic sum;
  for (const auto& [q, m] : terms) {
    sum = sum.plus(Algebraic::squareRoot(m, budget).scaled(q, budget), budget);
  }
  return sum;
}

std::string formText(const Algebraic& a) {
  const auto form = RadicalForm::of(a);
  return form ? form->text() : "(none)";
}

struct Case {
  // cppcheck-suppress unusedStructMember ; read through GetParam()
  std::vector<std::pair<Rational, Integer>> terms;
  const char* form;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.form;
}

class RadicalFormRuleTest : public testing::TestWithParam<Case> {};

TEST_P(RadicalFormRuleTest, WritesTheNumberByTheTextbooksRule) {
  EXPECT_EQ(formText(sumOf(GetParam().terms)), GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, RadicalFormRuleTest,
    testing::Values(
        // A single term over its denominator without parentheses, no coefficient 1.
        Case{{{Rational(3042, 11), 22}}, "3042√22/11"}, Case{{{Rational(1, 2), 2}}, "√2/2"},
        Case{{{Rational(2), 2}}, "2√2"},
        // A radicand is square-free: √12 = 2√3, √8/4 = √2/2.
        Case{{{Rational(1), 12}}, "2√3"}, Case{{{Rational(1, 4), 8}}, "√2/2"},
        // One fraction over the least common denominator: 1/3 + √2 = (1 + 3√2)/3, and
        // (4 + 2√2)/6 = (2 + √2)/3.
        Case{{{Rational(1, 3), 1}, {Rational(1), 2}}, "(1 + 3√2)/3"},
        Case{{{Rational(2, 3), 1}, {Rational(1, 3), 2}}, "(2 + √2)/3"},
        Case{{{Rational(1, 2), 3}, {Rational(1, 3), 2}}, "(3√3 + 2√2)/6"},
        // Positive terms first, the rational part first, then the roots by decreasing radicand;
        // then the negative ones in the same order.
        Case{{{Rational(-2601), 1}, {Rational(112), 11}, {Rational(81), 86}},
             "81√86 + 112√11 - 2601"},
        Case{{{Rational(-1), 7},
              {Rational(1), 2},
              {Rational(-1), 1},
              {Rational(1), 5},
              {Rational(1), 3}},
             "√5 + √3 + √2 - 1 - √7"},
        Case{{{Rational(-1), 1}, {Rational(1), 2}}, "√2 - 1"},
        Case{{{Rational(5, 8), 1}, {Rational(-1, 8), 5}}, "(5 - √5)/8"},
        // Every term negative: one minus before the whole.
        Case{{{Rational(-1, 4), 2}, {Rational(-1, 4), 6}}, "-(√6 + √2)/4"},
        Case{{{Rational(-2), 1}, {Rational(-1), 2}}, "-(2 + √2)"},
        Case{{{Rational(-1, 2), 2}}, "-√2/2"}, Case{{{Rational(-3), 5}}, "-3√5"},
        // Eight terms are shown, nine are not; nor is a rational number.
        Case{{{1, 2}, {1, 3}, {1, 5}, {1, 7}, {1, 11}, {1, 13}, {1, 17}, {1, 19}},
             "√19 + √17 + √13 + √11 + √7 + √5 + √3 + √2"},
        Case{{{1, 2}, {1, 3}, {1, 5}, {1, 7}, {1, 11}, {1, 13}, {1, 17}, {1, 19}, {1, 23}},
             "(none)"},
        Case{{{Rational(3, 7), 1}}, "(none)"},
        // Numbers of 30 digits are shown, of 31 not.
        Case{{{Rational(Integer("999999999999999999999999999999")), 2}},
             "999999999999999999999999999999√2"},
        Case{{{Rational(Integer("1000000000000000000000000000000")), 2}}, "(none)"},
        Case{{{Rational(Integer(1), Integer("1000000000000000000000000000000")), 2}}, "(none)"},
        // A radicand is shown only where it is proven square-free: the product of two primes
        // above the trial division is (31627 · 31643), the product of two nine-digit primes,
        // which might as well be a prime's square times a third as far as trial division tells,
        // is not.
        Case{{{1, Integer(31627) * 31643}}, "√1000773161"},
        Case{{{1, Integer(999999937) * 999999929}}, "(none)"}));

TEST(RadicalFormTest, GivesItsPartsForAWriterThatSetsThemAsMathematics) {
  const auto form = RadicalForm::of(sumOf({{Rational(-1, 4), 2}, {Rational(-1, 4), 6}}));
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->negative());
  EXPECT_EQ(form->denominator(), "4");
  ASSERT_EQ(form->terms().size(), 2U);
  EXPECT_EQ(form->terms()[0].coefficient, "");
  EXPECT_EQ(form->terms()[0].radicand, "6");
  EXPECT_FALSE(form->terms()[1].negative);
  const auto mixed = RadicalForm::of(sumOf({{Rational(-2601), 1}, {Rational(81), 86}}));
  ASSERT_TRUE(mixed);
  EXPECT_FALSE(mixed->negative());
  EXPECT_EQ(mixed->denominator(), "");
  ASSERT_EQ(mixed->terms().size(), 2U);
  EXPECT_EQ(mixed->terms()[1].coefficient, "2601");
  EXPECT_EQ(mixed->terms()[1].radicand, "");
  EXPECT_TRUE(mixed->terms()[1].negative);
}

TEST(RadicalFormTest, ShowsNoFormForANumberWithAnglesLeft) {
  EXPECT_FALSE(RadicalForm::of(Algebraic::sine(17)));
}

}  // namespace
