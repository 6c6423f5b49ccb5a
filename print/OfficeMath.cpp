#include "OfficeMath.h"

#include <cstddef>
#include <vector>

#include "Token.h"
#include "XmlText.h"

namespace {

// The character style of an answer given as text (a reason), which WordWriter defines.
const char* const kAnswerStyle = "Answer";

std::string run(const std::string& text) {
  return "<m:r><m:t>" + xmlText(text) + "</m:t></m:r>";
}

std::string superscript(const std::string& base, const std::string& raised) {
  return "<m:sSup><m:e>" + base + "</m:e><m:sup>" + raised + "</m:sup></m:sSup>";
}

std::string radical(const std::string& under) {
  return "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>" + under +
         "</m:e></m:rad>";
}

std::string fraction(const std::string& top, const std::string& bottom) {
  return "<m:f><m:num>" + top + "</m:num><m:den>" + bottom + "</m:den></m:f>";
}

std::string equation(const std::string& math) {
  return "<m:oMath>" + math + "</m:oMath>";
}

// A place where a line may break, between two equations or an equation and text.
std::string textRun(const std::string& text, const char* style = nullptr) {
  std::string out = "<w:r>";
  if (style != nullptr) {
    out += std::string("<w:rPr><w:rStyle w:val=\"") + style + "\"/></w:rPr>";
  }
  return out + "<w:t xml:space=\"preserve\">" + xmlText(text) + "</w:t></w:r>";
}

// The tokens of a question laid out in pieces, and for each opening parenthesis whether it is
// a group under a root or squared, whose mathematics is one structure.
class Expression {
 public:
  Expression(const std::vector<Piece>& pieces, bool schoolSigns) : schoolSigns_(schoolSigns) {
    for (const Piece& piece : pieces) {
      pieceStarts_.push_back(tokens_.size());
      for (const Token& t : tokenize(piece.text)) {
        tokens_.push_back(t);
      }
    }
    pieceStarts_.push_back(tokens_.size());
    matching_.assign(tokens_.size(), tokens_.size());
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (tokens_[i].kind == Token::Kind::Open) {
        open.push_back(i);
      } else if (tokens_[i].kind == Token::Kind::Close && !open.empty()) {
        matching_[open.back()] = i;
        open.pop_back();
      }
    }
    inStructure_.assign(tokens_.size() + 1, 0);
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (decorated(i)) {
        for (std::size_t k = i + 1; k < matching_[i]; ++k) {
          ++inStructure_[k];
        }
      }
    }
  }

  // The token where piece `p` starts; the number of tokens for the end.
  std::size_t pieceStart(std::size_t p) const { return pieceStarts_.at(p); }
  // Whether a line may break before the token `i` without cutting a root or square in two.
  bool breakableBefore(std::size_t i) const { return inStructure_.at(i) == 0; }

  // The OMML of the tokens [from, to), which hold every structure they begin.
  std::string math(std::size_t from, std::size_t to) const {
    std::string out;
    for (std::size_t i = from; i < to;) {
      const Token::Kind kind = tokens_[i].kind;
      if (kind == Token::Kind::Open && !decorated(i)) {
        out += run("(");
        ++i;
      } else if (kind == Token::Kind::Close) {
        out += run(")");
        ++i;
      } else if (isOperator(kind) || kind == Token::Kind::Square || kind == Token::Kind::Degree) {
        out += run(signOf(kind));
        ++i;
      } else {
        out += factor(i, to);
      }
    }
    return out;
  }

 private:
  static bool isOperator(Token::Kind kind) {
    return kind == Token::Kind::Plus || kind == Token::Kind::Minus || kind == Token::Kind::Times ||
           kind == Token::Kind::Divide;
  }

  std::string signOf(Token::Kind kind) const {
    switch (kind) {
      case Token::Kind::Plus:
        return "+";
      case Token::Kind::Minus:
        return "-";
      case Token::Kind::Times:
        return schoolSigns_ ? "×" : "*";
      case Token::Kind::Divide:
        return schoolSigns_ ? "÷" : "/";
      case Token::Kind::Square:
        return "²";
      default:
        return "°";
    }
  }

  // A group under a root, or one that is squared.
  bool decorated(std::size_t open) const {
    if (tokens_[open].kind != Token::Kind::Open || matching_[open] == tokens_.size()) {
      return false;
    }
    const std::size_t close = matching_[open];
    return (open > 0 && tokens_[open - 1].kind == Token::Kind::Root) ||
           (close + 1 < tokens_.size() && tokens_[close + 1].kind == Token::Kind::Square);
  }

  // A term with its roots before and squares after it, from `i` on, which it moves past. A root
  // takes what follows it squared (√9² is √(9²)), and a group under a root alone loses its
  // parentheses to the radical's bar.
  std::string factor(std::size_t& i, std::size_t to) const {
    int roots = 0;
    for (; i < to && tokens_[i].kind == Token::Kind::Root; ++i) {
      ++roots;
    }
    if (i == to) {
      // Not in a question the reader took, whose roots each take a term: the signs as they are.
      std::string signs;
      for (int r = 0; r < roots; ++r) {
        signs += run("√");
      }
      return signs;
    }
    std::string term;
    std::string inside;
    bool group = false;
    const Token& t = tokens_[i];
    if (t.kind == Token::Kind::Open) {
      const std::size_t close = matching_[i];
      inside = math(i + 1, close);
      term = run("(") + inside + run(")");
      group = true;
      i = close + 1;
    } else if (t.kind == Token::Kind::Number) {
      term = run(std::to_string(t.number));
      ++i;
    } else {
      const char* name = t.kind == Token::Kind::Sine     ? "sin"
                         : t.kind == Token::Kind::Cosine ? "cos"
                                                         : "tan";
      const int degrees = i + 1 < to ? tokens_[i + 1].number : 0;
      term = "<m:func><m:fName><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>" + std::string(name) +
             "</m:t></m:r></m:fName><m:e>" + run(std::to_string(degrees) + "°") + "</m:e></m:func>";
      i += 3;
    }
    int squares = 0;
    for (; i < to && tokens_[i].kind == Token::Kind::Square; ++i) {
      ++squares;
    }
    if (squares == 0 && roots > 0 && group) {
      term = inside;
    }
    for (int s = 0; s < squares; ++s) {
      term = superscript(term, run("2"));
    }
    for (int r = 0; r < roots; ++r) {
      term = radical(term);
    }
    return term;
  }

  bool schoolSigns_;
  std::vector<Token> tokens_;
  std::vector<std::size_t> pieceStarts_;
  std::vector<std::size_t> matching_;
  std::vector<int> inStructure_;
};

std::string decimalMath(const AnswerParts& answer) {
  std::string math = run(answer.mantissa);
  if (!answer.exponent.empty()) {
    math += run("×") + superscript(run("10"), run(answer.exponent));
  }
  return math;
}

}  // namespace

std::string keyRowXml(const Cell& cell, const AnswerParts& answer, bool schoolSigns) {
  const Expression expression(cell.pieces, schoolSigns);
  // The question's stretches, each up to a place where a line may wrap.
  std::string xml;
  std::size_t from = 0;
  for (std::size_t p = 1; p <= cell.tail && p < cell.pieces.size(); ++p) {
    const std::size_t at = expression.pieceStart(p);
    if (cell.pieces[p].wrapsBefore && expression.breakableBefore(at)) {
      xml += equation(expression.math(from, at)) + textRun(" ");
      from = at;
    }
  }
  // The last stretch stays on one line with the start of the answer.
  std::string last = expression.math(from, expression.pieceStart(cell.pieces.size()));
  if (!answer.reason.empty()) {
    // The "=" is text too: an equation that ends in it lacks the side after it.
    return xml + equation(last) + textRun("\u00A0=\u00A0") + textRun(answer.reason, kAnswerStyle);
  }
  if (!answer.whole.empty()) {
    return xml + equation(last + run("=") + run(answer.whole));
  }
  if (answer.numerator.empty()) {
    return xml + equation(last + run(answer.relation) + decimalMath(answer));
  }
  const std::string value = (answer.negative ? run("-") : std::string()) +
                            fraction(run(answer.numerator), run(answer.denominator));
  return xml + equation(last + run("=") + value) + textRun(" ") +
         equation(run(answer.relation) + decimalMath(answer));
}
