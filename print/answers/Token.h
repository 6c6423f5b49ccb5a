#ifndef MATHPAPER_PRINT_ANSWERS_TOKEN_H_
#define MATHPAPER_PRINT_ANSWERS_TOKEN_H_

#include <cstddef>
#include <string>
#include <vector>

namespace print::answers {

// The most a question may hold, so that a hostile file cannot make the reader recurse or
// compute without bound. A teacher's question is far inside them.
constexpr std::size_t kMostDigits = 9;
constexpr std::size_t kMostTerms = 64;
constexpr std::size_t kDeepestParentheses = 32;
// Far beyond 64 numbers with their operators, decorations and parentheses.
constexpr std::size_t kMostTokens = 1024;

// One piece of a question's left side.
struct Token {
  enum class Kind {
    Number,  // a whole number of up to nine digits
    Open,    // "(" or "（"
    Close,   // ")" or "）"
    Plus,
    Minus,
    Times,   // "*" or "×"
    Divide,  // "/" or "÷"
    Root,    // "√"
    Square,  // "²"
    Degree,  // "°"
    Sine,
    Cosine,
    Tangent,
  };

  Kind kind = Kind::Number;
  // Numbers only: the value, 0 to 999999999.
  int number = 0;
};

// The tokens of a question's left side, as in "12 * (7 + 30)" or "√(16 + 9)", blanks between
// them allowed and ignored. Throws std::invalid_argument with what is wrong, in Chinese, for a
// character that is none of them, a number of more than nine digits or with a leading zero, or
// more than 64 numbers or 1024 pieces.
std::vector<Token> tokenize(const std::string& expression);

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_TOKEN_H_
