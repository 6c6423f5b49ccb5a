// The tokenizer of a question's left side: its pieces in every spelling a teacher types, and the
// limits it refuses beyond, each with its message.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "answers/Token.h"
#include "gtest/gtest.h"

namespace {

using print::answers::kMostTerms;
using print::answers::kMostTokens;
using print::answers::Token;
using print::answers::tokenize;
using Kind = Token::Kind;

// The kinds of `tokens`, and each number's value after its kind, as one line to compare.
std::string shown(const std::vector<Token>& tokens) {
  static const std::array<const char*, 13> kNames = {"N", "(", ")", "+",   "-",   "*",  "/",
                                                     "√", "²", "°", "sin", "cos", "tan"};
  std::string text;
  for (const Token& token : tokens) {
    text += kNames.at(static_cast<std::size_t>(token.kind));
    if (token.kind == Kind::Number) {
      text += std::to_string(token.number);
    }
    text += ' ';
  }
  return text;
}

TEST(TokenTest, ReadsEveryPieceInEverySpellingAndIgnoresBlanks) {
  struct Case {
    std::string expression;
    std::string tokens;
  };
  const std::vector<Case> cases = {
      {"12 * (7 + 30)", "N12 * ( N7 + N30 ) "},
      {"12*(7+30)", "N12 * ( N7 + N30 ) "},
      {"\t12 ×（7 + 30）\t", "N12 * ( N7 + N30 ) "},
      {"85 / 3 ÷ 2 - 41", "N85 / N3 / N2 - N41 "},
      {"√(16 + 9)² - √57", "√ ( N16 + N9 ) ² - √ N57 "},
      {"sin30° + cos 60 ° * tan0°", "sin N30 ° + cos N60 ° * tan N0 ° "},
      {"999999999 - 0", "N999999999 - N0 "},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(tokenize(c.expression)), c.tokens) << c.expression;
  }
}

// `count` numbers joined by " + ".
std::string sumOf(std::size_t count) {
  std::string text = "1";
  for (std::size_t i = 1; i < count; ++i) {
    text += " + 1";
  }
  return text;
}

TEST(TokenTest, RefusesWhatNoQuestionHoldsSayingWhat) {
  struct Case {
    std::string expression;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"1000000000 + 1", "“1000000000”超过 9 位：题目里的数最多 9 位"},
      {"07 + 4", "“07”：数不以 0 开头"},
      {"1.5 + 4", "题目里的数都是整数"},
      {"1,5 + 4", "题目里的数都是整数"},
      {"37 % 4", "“%”里有题目不用的字符"},
      {"3 + x4 * 2", "“x4”里有题目不用的字符"},
      {"sec30°", "“sec30°”里有题目不用的字符"},
      {sumOf(kMostTerms + 1), "一道题最多 64 个数"},
      {std::string(kMostTokens + 1, '('), "题目太长"},
  };
  for (const Case& c : cases) {
    try {
      tokenize(c.expression);
      ADD_FAILURE() << "read: " << c.expression.substr(0, 40);
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).find(c.says), 0U)
          << c.expression.substr(0, 40) << ": " << e.what();
    }
  }
  // At the limits, nothing is refused.
  EXPECT_EQ(tokenize(sumOf(kMostTerms)).size(), 2 * kMostTerms - 1);
  EXPECT_EQ(tokenize(std::string(kMostTokens, '(')).size(), kMostTokens);
}

}  // namespace
