#include "answers/Token.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace print::answers {

namespace {

struct Spelling {
  const char* text;
  Token::Kind kind;
};

// Every way of writing a piece other than a number; a teacher may type the school signs and
// the full-width parentheses of a Chinese input method as well as the ASCII ones.
const std::array<Spelling, 16> kSpellings = {{
    {"(", Token::Kind::Open},
    {"（", Token::Kind::Open},
    {")", Token::Kind::Close},
    {"）", Token::Kind::Close},
    {"+", Token::Kind::Plus},
    {"-", Token::Kind::Minus},
    {"*", Token::Kind::Times},
    {"×", Token::Kind::Times},
    {"/", Token::Kind::Divide},
    {"÷", Token::Kind::Divide},
    {"√", Token::Kind::Root},
    {"²", Token::Kind::Square},
    {"°", Token::Kind::Degree},
    {"sin", Token::Kind::Sine},
    {"cos", Token::Kind::Cosine},
    {"tan", Token::Kind::Tangent},
}};

bool spelledAt(const std::string& text, std::size_t at, const char* spelling) {
  return text.compare(at, std::char_traits<char>::length(spelling), spelling) == 0;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The word around `at`, between blanks, to quote in a message. The reader of the message
// escapes what it quotes, so no control byte or broken UTF-8 reaches a terminal.
std::string wordAround(const std::string& text, std::size_t at) {
  const auto before = text.find_last_of(" \t", at);
  const std::size_t start = before == std::string::npos ? 0 : before + 1;
  const auto after = text.find_first_of(" \t", at);
  return text.substr(start, (after == std::string::npos ? text.size() : after) - start);
}

// The number whose digits start at `at`; moves `at` past them.
int numberAt(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && isDigit(text[at])) {
    ++at;
  }
  const std::string digits = text.substr(start, at - start);
  if (digits.size() > kMostDigits) {
    throw std::invalid_argument("“" + digits + "”超过 " + std::to_string(kMostDigits) +
                                " 位：题目里的数最多 " + std::to_string(kMostDigits) + " 位");
  }
  if (digits.size() > 1 && digits[0] == '0') {
    throw std::invalid_argument("“" + digits + "”：数不以 0 开头");
  }
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    throw std::invalid_argument("题目里的数都是整数");
  }
  return std::stoi(digits);
}

}  // namespace

std::vector<Token> tokenize(const std::string& expression) {
  std::vector<Token> tokens;
  std::size_t numbers = 0;
  for (std::size_t at = 0; at < expression.size();) {
    if (expression[at] == ' ' || expression[at] == '\t') {
      ++at;
      continue;
    }
    if (tokens.size() >= kMostTokens) {
      throw std::invalid_argument("题目太长");
    }
    if (isDigit(expression[at])) {
      if (++numbers > kMostTerms) {
        throw std::invalid_argument("一道题最多 " + std::to_string(kMostTerms) + " 个数");
      }
      tokens.push_back({Token::Kind::Number, numberAt(expression, at)});
      continue;
    }
    const auto* const found =
        std::find_if(kSpellings.begin(), kSpellings.end(),
                     [&](const Spelling& s) { return spelledAt(expression, at, s.text); });
    if (found == kSpellings.end()) {
      throw std::invalid_argument("“" + wordAround(expression, at) +
                                  "”里有题目不用的字符：只用整数、+ - * / × ÷、括号、√ ² "
                                  "sin cos tan 和 °");
    }
    const Spelling& spelling = *found;
    tokens.push_back({spelling.kind, 0});
    at += std::char_traits<char>::length(spelling.text);
  }
  return tokens;
}

}  // namespace print::answers
