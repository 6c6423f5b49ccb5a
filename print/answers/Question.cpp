#include "answers/Question.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "answers/Budget.h"
#include "answers/Token.h"

namespace print::answers {

namespace {

// The most √ before, or ² after, one term.
constexpr int kMostDecorations = 32;

// The left side of "left = ?" ("？" as well, blanks around "=" allowed).
std::string leftSide(const std::string& text) {
  const auto equals = text.rfind('=');
  std::string rest = equals == std::string::npos ? std::string() : text.substr(equals + 1);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
    rest.erase(0, 1);
  }
  if (rest != "?" && rest != "？") {
    throw std::invalid_argument("题目不以“ = ?”结尾");
  }
  return text.substr(0, equals);
}

Level levelOf(const std::vector<Token>& tokens) {
  Level level = Level::Primary;
  for (const Token& t : tokens) {
    if (t.kind == Token::Kind::Sine || t.kind == Token::Kind::Cosine ||
        t.kind == Token::Kind::Tangent) {
      return Level::High;
    }
    if (t.kind == Token::Kind::Root || t.kind == Token::Kind::Square) {
      level = Level::Middle;
    }
  }
  return level;
}

// A part of the question solved, with its text as a key writes it, for the reason of a division
// by zero and for the key's copy of the question.
template <class Number>
struct Solved {
  Number value;
  std::string text;
};

// Recursive descent, one function per precedence, over Value or Conjugates. Only a parenthesis
// recurses, and never more than kDeepestParentheses deep, so the stack stays small on any input.
template <class Number>
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, std::shared_ptr<Budget> budget)
      : tokens_(tokens), budget_(std::move(budget)) {}

  Solved<Number> solve() {
    if (tokens_.empty()) {
      throw std::invalid_argument("“=”前面没有算式");
    }
    Solved<Number> whole = sum();
    if (position_ < tokens_.size()) {
      throw std::invalid_argument(misplaced(tokens_[position_].kind));
    }
    return whole;
  }

 private:
  Solved<Number> sum() {
    Solved<Number> left = product();
    while (next(Token::Kind::Plus) || next(Token::Kind::Minus)) {
      const bool plus = tokens_[position_++].kind == Token::Kind::Plus;
      const Solved<Number> right = product();
      // The same text is the same value, which subtracts to 0 however tangled it is.
      const bool same = left.text == right.text;
      left.value = plus   ? left.value.plus(right.value)
                   : same ? left.value.minus(left.value)
                          : left.value.minus(right.value);
      left.text += (plus ? " + " : " - ") + right.text;
    }
    return left;
  }

  Solved<Number> product() {
    Solved<Number> left = factor();
    while (next(Token::Kind::Times) || next(Token::Kind::Divide)) {
      const bool times = tokens_[position_++].kind == Token::Kind::Times;
      const Solved<Number> right = factor();
      const Number& divisor = left.text == right.text ? left.value : right.value;
      left.value =
          times ? left.value.times(right.value) : left.value.dividedBy(divisor, right.text);
      left.text += (times ? " * " : " / ") + right.text;
    }
    return left;
  }

  // √ binds less tightly than ²: √9² is √(9²).
  Solved<Number> factor() {
    int roots = 0;
    for (; next(Token::Kind::Root); ++position_) {
      if (++roots > kMostDecorations) {
        throw std::invalid_argument("一项前面最多 " + std::to_string(kMostDecorations) + " 个 √");
      }
    }
    Solved<Number> solved = primary();
    for (int squares = 0; next(Token::Kind::Square); ++position_) {
      if (++squares > kMostDecorations) {
        throw std::invalid_argument("一项后面最多 " + std::to_string(kMostDecorations) + " 个 ²");
      }
      solved = {solved.value.times(solved.value), solved.text + "²"};
    }
    for (; roots > 0; --roots) {
      solved = {solved.value.squareRoot(solved.text), "√" + solved.text};
    }
    return remembered(std::move(solved));
  }

  // A term written again is the same value, so that what is made of it is made of one number
  // (whose root then counts once in the bound of the question).
  Solved<Number> remembered(Solved<Number> solved) {
    const auto [it, inserted] = seen_.try_emplace(solved.text, solved.value);
    if (!inserted) {
      solved.value = it->second;
    }
    return solved;
  }

  Solved<Number> primary() {
    if (position_ == tokens_.size()) {
      throw std::invalid_argument("算式最后少了一项");
    }
    const Token& t = tokens_[position_++];
    switch (t.kind) {
      case Token::Kind::Number:
        return {Number::whole(t.number, budget_), std::to_string(t.number)};
      case Token::Kind::Sine:
      case Token::Kind::Cosine:
      case Token::Kind::Tangent:
        return angle(t.kind);
      case Token::Kind::Open:
        return group();
      default:
        --position_;
        throw std::invalid_argument(misplaced(t.kind));
    }
  }

  Solved<Number> angle(Token::Kind function) {
    const char* name = function == Token::Kind::Sine     ? "sin"
                       : function == Token::Kind::Cosine ? "cos"
                                                         : "tan";
    if (!next(Token::Kind::Number) || position_ + 1 >= tokens_.size() ||
        tokens_[position_ + 1].kind != Token::Kind::Degree) {
      throw std::invalid_argument(std::string(name) + " 后面应是整数的度数，如 " + name + "30°");
    }
    const int degrees = tokens_[position_].number;
    position_ += 2;
    const std::string text = name + std::to_string(degrees) + "°";
    if (function == Token::Kind::Sine) {
      return {Number::sine(degrees, budget_), text};
    }
    if (function == Token::Kind::Cosine) {
      return {Number::cosine(degrees, budget_), text};
    }
    return {Number::tangent(degrees, text, budget_), text};
  }

  Solved<Number> group() {
    if (++depth_ > kDeepestParentheses) {
      throw std::invalid_argument("括号最多套 " + std::to_string(kDeepestParentheses) + " 层");
    }
    Solved<Number> inner = sum();
    if (!next(Token::Kind::Close)) {
      throw std::invalid_argument("括号不成对");
    }
    ++position_;
    --depth_;
    return {inner.value, "(" + inner.text + ")"};
  }

  // What is wrong where a token of `kind` stands that the grammar has no place for.
  static std::string misplaced(Token::Kind kind) {
    switch (kind) {
      case Token::Kind::Close:
        return "括号不成对，或括号里少了一项";
      case Token::Kind::Plus:
      case Token::Kind::Minus:
      case Token::Kind::Times:
      case Token::Kind::Divide:
        return "运算符前后都要有一项";
      case Token::Kind::Degree:
        return "“°”只写在 sin、cos、tan 的度数后面";
      case Token::Kind::Square:
        return "“²”只写在一项后面";
      default:
        return "两项之间少了运算符";
    }
  }

  bool next(Token::Kind kind) const {
    return position_ < tokens_.size() && tokens_[position_].kind == kind;
  }

  const std::vector<Token>& tokens_;
  // What the numbers of one question share.
  std::shared_ptr<Budget> budget_;
  std::size_t position_ = 0;
  std::size_t depth_ = 0;
  std::map<std::string, Number> seen_;
};

// Whether the quick reading may settle the question: angles, and no root, whose images the
// quick reading does not follow.
bool readsQuickly(const std::vector<Token>& tokens) {
  bool angle = false;
  for (const Token& t : tokens) {
    if (t.kind == Token::Kind::Root) {
      return false;
    }
    angle = angle || t.kind == Token::Kind::Sine || t.kind == Token::Kind::Cosine ||
            t.kind == Token::Kind::Tangent;
  }
  return angle;
}

}  // namespace

Question::Question(const std::string& text) : text_(text) {
  const std::vector<Token> tokens = tokenize(leftSide(text));
  level_ = levelOf(tokens);
  if (readsQuickly(tokens)) {
    try {
      Solved<Conjugates> solved = Parser<Conjugates>(tokens, nullptr).solve();
      expression_ = std::move(solved.text);
      value_ = solved.value.settled();
      return;
    } catch (const Conjugates::Undecided&) {
      // read exactly below
    }
  }
  Solved<Value> solved = Parser<Value>(tokens, std::make_shared<Budget>()).solve();
  expression_ = std::move(solved.text);
  value_ = solved.value.settled();
}

std::string Question::expression(bool schoolSigns) const {
  return schoolSigns ? withSchoolSigns(expression_) : expression_;
}

}  // namespace print::answers
