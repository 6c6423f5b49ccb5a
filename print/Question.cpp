#include "Question.h"

#include <stdexcept>

namespace {

const std::string kTail = " = ?";

std::string leftSide(const std::string& text) {
  if (text.size() <= kTail.size() ||
      text.compare(text.size() - kTail.size(), kTail.size(), kTail) != 0) {
    throw std::invalid_argument("题目不以“ = ?”结尾");
  }
  return text.substr(0, text.size() - kTail.size());
}

bool isRootOrSquare(Decoration d) {
  return d == Decoration::Square || d == Decoration::Root;
}

bool isAngle(Decoration d) {
  return d == Decoration::Sine || d == Decoration::Cosine || d == Decoration::Tangent;
}

// Where the parentheses of a question stand, by the index of the term they touch; -1 for none.
struct Parentheses {
  int open = -1;
  int close = -1;
};

void checkParentheses(const Parentheses& p, int terms) {
  if ((p.open < 0) != (p.close < 0)) {
    throw std::invalid_argument("括号不成对");
  }
  if (p.open >= 0 && (p.open >= p.close || terms < 3)) {
    throw std::invalid_argument("括号要括住两个以上的数，且只出现在三个以上的数之间");
  }
}

// The level of the question, after checking that it is one of that level.
Level checkedLevel(const std::vector<Token>& tokens) {
  bool rootOrSquare = false;
  bool angle = false;
  int terms = 0;
  Parentheses p;
  for (const Token& t : tokens) {
    if (t.kind == Token::Kind::Term) {
      rootOrSquare = rootOrSquare || isRootOrSquare(t.decoration);
      angle = angle || isAngle(t.decoration);
      ++terms;
    }
    if (t.kind == Token::Kind::Open || t.kind == Token::Kind::Close) {
      int& side = t.kind == Token::Kind::Open ? p.open : p.close;
      if (side >= 0) {
        throw std::invalid_argument("括号多于一对");
      }
      side = t.kind == Token::Kind::Open ? terms : terms - 1;
    }
  }
  if (rootOrSquare && angle) {
    throw std::invalid_argument("一道题里不会既有平方或根号，又有三角函数");
  }
  const Level level = angle ? Level::High : rootOrSquare ? Level::Middle : Level::Primary;
  const int fewest = level == Level::Primary ? 2 : 1;
  if (terms < fewest || terms > 5) {
    throw std::invalid_argument("题目有 " + std::to_string(terms) + " 个数，" + levelName(level) +
                                "的题目有 " + std::to_string(fewest) + " 到 5 个");
  }
  if (level != Level::Primary && p.open >= 0) {
    throw std::invalid_argument("只有小学的题目带括号");
  }
  checkParentheses(p, terms);
  return level;
}

// A part of the question solved, with its text for the reason of a division by zero.
struct Solved {
  Value value;
  std::string text;
};

// Recursive descent over tokens already checked for the grammar, one function per precedence.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens) {}

  Value solve() { return sum().value; }

 private:
  Solved sum() {
    Solved left = product();
    while (next() == "+" || next() == "-") {
      const std::string op = tokens_[position_++].text;
      const Solved right = product();
      left.value = op == "+" ? left.value.plus(right.value) : left.value.minus(right.value);
      left.text += " " + op + " " + right.text;
    }
    return left;
  }

  // A divisor is a single term, or at 小学 a parenthesised sum of whole numbers, which is an
  // exact rational. Of the terms, only cos90° is zero, and exactly so; every other one is at
  // least sin1° ≈ 0.0175 away from zero. With every value exact, the test for a zero divisor is
  // exact too, so no rounded value near zero is ever divided by or mistaken for zero.
  Solved product() {
    Solved left = factor();
    while (next() == "*" || next() == "/") {
      const std::string op = tokens_[position_++].text;
      const Solved right = factor();
      left.value =
          op == "*" ? left.value.times(right.value) : left.value.dividedBy(right.value, right.text);
      left.text += " " + op + " " + right.text;
    }
    return left;
  }

  Solved factor() {
    const Token& t = tokens_[position_++];
    if (t.kind == Token::Kind::Open) {
      Solved inner = sum();
      ++position_;  // the ")" that the grammar check has seen
      return {inner.value, "(" + inner.text + ")"};
    }
    return {termValue(t), t.text};
  }

  static Value termValue(const Token& t) {
    switch (t.decoration) {
      case Decoration::Square:
        return Value::squared(t.number);
      case Decoration::Root:
        return Value::squareRoot(t.number);
      case Decoration::Sine:
        return Value::sine(t.number);
      case Decoration::Cosine:
        return Value::cosine(t.number);
      case Decoration::Tangent:
        return Value::tangent(t.number, t.text);
      case Decoration::None:
        break;
    }
    return Value::whole(t.number);
  }

  std::string next() const {
    return position_ < tokens_.size() && tokens_[position_].kind == Token::Kind::Operator
               ? tokens_[position_].text
               : std::string();
  }

  const std::vector<Token>& tokens_;
  std::size_t position_ = 0;
};

}  // namespace

Question::Question(const std::string& text) : Question(text, tokenize(leftSide(text))) {}

Question::Question(const std::string& text, const std::vector<Token>& tokens)
    : text_(text), level_(checkedLevel(tokens)), value_(Parser(tokens).solve()) {}

std::string Question::expression(bool schoolSigns) const {
  const std::string out = leftSide(text_);
  return schoolSigns ? withSchoolSigns(out) : out;
}
