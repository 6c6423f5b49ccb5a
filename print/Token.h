#ifndef MATHPAPER_PRINT_TOKEN_H_
#define MATHPAPER_PRINT_TOKEN_H_

#include <string>
#include <vector>

// What is written on a number: nothing, 37², √37, sin37°, cos37° or tan37°.
enum class Decoration { None, Square, Root, Sine, Cosine, Tangent };

// One piece of a question's left side. A decoration belongs to its number, so a decorated
// number is a single term.
struct Token {
  enum class Kind { Open, Close, Term, Operator };

  Kind kind = Kind::Term;
  // The bytes of the question that the token stands for: "(", "cos90°", "*".
  std::string text;
  // Terms only: the number, 1 to 100, and what is written on it.
  int number = 0;
  Decoration decoration = Decoration::None;
};

// The tokens of a question's left side, as in "12 * (7 + 30)": terms and operators separated
// by single blanks, a term being a number from 1 to 100 without leading zeros with at most one
// decoration, "(" directly before it or ")" directly after it. Throws std::invalid_argument
// with what is wrong, in Chinese, for anything else.
std::vector<Token> tokenize(const std::string& expression);

#endif  // MATHPAPER_PRINT_TOKEN_H_
