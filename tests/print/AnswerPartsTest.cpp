// The parts of an answer, which the Word document sets as mathematics, are those of the line the
// HTML key prints, worked out here by hand.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "answers/AnswerParts.h"
#include "answers/Question.h"
#include "gtest/gtest.h"

namespace {

using print::answers::AnswerParts;
using print::answers::answerPartsOf;
using print::answers::Question;

// The parts put back together as the key's line writes them.
std::string lineOf(const AnswerParts& parts) {
  // The order of the returns matters: a reason or a whole number is the complete line. For 41 the
  // relation and mantissa are empty, so falling through would give a lone blank.
  if (!parts.reason.empty()) {
    return parts.reason;
  }
  if (!parts.whole.empty()) {
    return parts.whole;
  }
  std::string decimal = parts.mantissa;
  if (!parts.exponent.empty()) {
    // A table, not arithmetic on the character, because ¹, ² and ³ do not lie beside the other
    // raised digits in Unicode and each digit takes several bytes in UTF-8.
    static const std::array<const char*, 10> kRaised = {"⁰", "¹", "²", "³", "⁴",
                                                        "⁵", "⁶", "⁷", "⁸", "⁹"};
    decimal += " × 10";
    for (const char c : parts.exponent) {
      // The exponent may hold only a minus and digits: "-4" becomes ⁻⁴, and another character
      // makes at() throw.
      decimal += c == '-' ? "⁻" : kRaised.at(static_cast<std::size_t>(c - '0'));
    }
  }
  // A textbook form takes the place of the fraction, so it is tried first.
  if (parts.form) {
    return parts.form->text() + " " + parts.relation + " " + decimal;
  }
  // Without form or fraction only the decimal is left, as in "≈ 0.2924" for sin17°.
  if (parts.numerator.empty()) {
    return parts.relation + " " + decimal;
  }
  // The numerator is unsigned, so its minus comes from the flag, while the mantissa carries its
  // own: "-" with 32, 3, ≈ and -10.67 gives "-32/3 ≈ -10.67".
  return (parts.negative ? "-" : "") + parts.numerator + "/" + parts.denominator + " " +
         parts.relation + " " + decimal;
}

TEST(AnswerPartsTest, SplitsEachKindOfAnswerIntoItsParts) {
  struct Row {
    const char* question;
    std::string whole, numerator, denominator, relation, mantissa, exponent;
    bool negative;
  };
  // The initialisers follow the member order of Row. A whole number keeps its minus in its text,
  // so -2998 has the flag false, whereas 85/3 + 2 - 41 = -32/3 sets it.
  const std::vector<Row> rows = {
      {"37 + 4 = ?", "41", "", "", "", "", "", false},
      {"2 - 1000 * 3 = ?", "-2998", "", "", "", "", "", false},
      {"1 / 2 = ?", "", "1", "2", "=", "0.5", "", false},
      {"85 / 3 + 2 - 41 = ?", "", "32", "3", "≈", "-10.67", "", true},
      {"1 / 1050 = ?", "", "1", "1050", "≈", "9.5", "-4", false},
      {"1 / 8 / 125 = ?", "", "1", "1000", "=", "0.001", "", false},
      {"√2 = ?", "", "", "", "≈", "1.4142", "", false},
      {"√2 / 100000000 = ?", "", "", "", "≈", "1.4", "-8", false},
      {"999999999 * 999999999 * 3 / 7 = ?", "", "2999999994000000003", "7", "≈", "4.3", "17",
       false},
  };
  for (const Row& row : rows) {
    const Question question(row.question);
    const AnswerParts parts = answerPartsOf(question.value(), true);
    EXPECT_EQ(parts.whole, row.whole) << row.question;
    EXPECT_EQ(parts.negative, row.negative) << row.question;
    EXPECT_EQ(parts.numerator, row.numerator) << row.question;
    EXPECT_EQ(parts.denominator, row.denominator) << row.question;
    EXPECT_EQ(parts.relation, row.relation) << row.question;
    EXPECT_EQ(parts.mantissa, row.mantissa) << row.question;
    EXPECT_EQ(parts.exponent, row.exponent) << row.question;
    EXPECT_EQ(parts.reason, "") << row.question;
  }
  // A textbook form with its decimal; none for a value outside every field of square roots.
  const AnswerParts sine = answerPartsOf(Question("sin15° = ?").value(), true);
  // Fatal on failure, because the next line dereferences the form.
  ASSERT_TRUE(sine.form);
  EXPECT_EQ(sine.form->text(), "(√6 - √2)/4");
  EXPECT_EQ(sine.relation, "≈");
  EXPECT_EQ(sine.mantissa, "0.2588");
  EXPECT_FALSE(answerPartsOf(Question("sin17° = ?").value(), true).form);
  const Question none("5 / (3 * 1 - 3) = ?");
  // Passing false keeps the divisor's * as typed, where true would show ×.
  EXPECT_EQ(answerPartsOf(none.value(), false).reason, "无解（除数 (3 * 1 - 3) 等于 0）");
  const Question undecided(print_test::undecidableQuestion() + " = ?");
  // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the reason open.
  EXPECT_EQ(answerPartsOf(undecided.value(), true).reason.rfind("无法确定（", 0), 0U);
}

// Whatever the answer, its parts say what its line says, for the Word document shows what the
// HTML key shows.
TEST(AnswerPartsTest, SayWhatTheKeysLineSaysForEveryKindOfQuestion) {
  for (const char* question :
       {"37 + 4 = ?", "0 - 37 = ?", "6 / 4 = ?", "0 - 7 / 9 = ?", "1 / 7000 = ?",
        "123456789 * 987654321 / 7 = ?", "√7 * sin1° = ?", "tan359° * √(2 * 8) = ?",
        "√(1 + √2) / (cos60° + √16) = ?", "1 / (√2 * 100000000) = ?",
        "0 - 1 / (√2 * 100000000) = ?", "tan90° + 1 = ?", "√(0 - 4) = ?", "sin30° * sin30° = ?",
        "0 - sin75° = ?", "99999 * 99999 * 99999 * 99999 = ?"}) {
    const Question q(question);
    // Both sides need the same flag, or a quoted divisor could differ in its signs. For 6 / 4 the
    // parts 3, 2, = and 1.5 must join to "3/2 = 1.5".
    EXPECT_EQ(lineOf(answerPartsOf(q.value(), true)), q.value().answerText(true)) << question;
  }
}

}  // namespace
