// A question read as a teacher or the generator writes it: its grammar, its limits, its level
// and how a key writes it again.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "answers/Question.h"
#include "answers/Token.h"
#include "gtest/gtest.h"

namespace {

using print::answers::kDeepestParentheses;
using print::answers::kMostTerms;
using print::answers::Level;
using print::answers::Question;

TEST(QuestionTest, WritesTheQuestionAsTheGeneratorDoes) {
  EXPECT_EQ(Question("(12+5)*3-(4 +2) = ?").expression(false), "(12 + 5) * 3 - (4 + 2)");
  EXPECT_EQ(Question("2 × √ (16 + 9)² ÷ sin 30° = ?").expression(true), "2 × √(16 + 9)² ÷ sin30°");
  EXPECT_EQ(Question("（1 + 2）/ 3 = ?").expression(false), "(1 + 2) / 3");
}

std::string nested(std::size_t depth) {
  return std::string(depth, '(') + "1" + std::string(depth, ')') + " = ?";
}

std::string numbers(std::size_t count) {
  std::string text = "1";
  for (std::size_t i = 1; i < count; ++i) {
    text += " + 1";
  }
  return text + " = ?";
}

TEST(QuestionTest, AnswersAtTheLimitsAndRefusesBeyondThem) {
  EXPECT_EQ(Question(nested(kDeepestParentheses)).value().answerText(true), "1");
  EXPECT_EQ(Question(numbers(kMostTerms)).value().answerText(true), "64");
  EXPECT_EQ(Question("999999999 = ?").value().answerText(true), "999999999");
  for (const std::string& text : {
           nested(kDeepestParentheses + 1),
           nested(100000),  // would exhaust a stack without the bound
           numbers(kMostTerms + 1),
           std::string("1000000000 = ?"),
           std::string(100000, '1') + " = ?",
           std::string(5000, '-') + "1 = ?",
       }) {
    EXPECT_THROW({ const Question question{text}; }, std::invalid_argument) << text.substr(0, 80);
  }
}

TEST(QuestionTest, RefusesTextsThatAreNotQuestions) {
  for (const char* text : {
           "37 + 4",       // no " = ?"
           "37 + 4 = ? ",  // something after it
           "37 + 4 = 41",
           "07 + 4 = ?",   // no leading zeros
           "1.5 + 4 = ?",  // whole numbers
           "37 % 4 = ?",   // four operators only
           "37 + = ?",     // an operator without a term
           "+ 37 = ?",
           "37 4 = ?",  // two terms without an operator
           "2(3 + 4) = ?",    " = ?",
           "(1 + 2 + 3 = ?",   // unbalanced
           "1 + 2) * (3 = ?",  // closed before opened
           "() + 1 = ?",
           "sin30 = ?",  // degrees are written
           "30° = ?",         "sin√30° = ?", "sec30° = ?", "²4 = ?", "1 = 1 = ?", "1 + \x1b[2J = ?",
       }) {
    EXPECT_THROW({ const Question question{text}; }, std::invalid_argument) << text;
  }
}

TEST(QuestionTest, TakesItsLevelFromTheDecorations) {
  EXPECT_EQ(Question("12 * (7 + 30) = ?").level(), Level::Primary);
  EXPECT_EQ(Question("(1 - 4)² = ?").level(), Level::Middle);
  EXPECT_EQ(Question("√2 * sin45° = ?").level(), Level::High);
  EXPECT_EQ(Question("9² / 40 = ?").level(), Level::Middle);
  EXPECT_EQ(Question("√57 = ?").level(), Level::Middle);
  EXPECT_EQ(Question("45 + cos60° * tan10° = ?").level(), Level::High);
}

TEST(QuestionTest, WritesTimesAndDivideAsSchoolBooksDo) {
  const Question q("12 * (7 + 30) / 4 = ?");
  EXPECT_EQ(q.expression(true), "12 × (7 + 30) ÷ 4");
  EXPECT_EQ(q.expression(false), "12 * (7 + 30) / 4");
}

}  // namespace
