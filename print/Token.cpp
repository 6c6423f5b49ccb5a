#include "Token.h"

#include <array>
#include <stdexcept>

namespace {

const std::string kSquare = "²";
const std::string kRoot = "√";
const std::string kDegree = "°";

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// 1 to 100 in plain decimal; 0 for anything else.
int numberIn(const std::string& digits) {
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') {
    return 0;
  }
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return 0;
    }
    n = n * 10 + (c - '0');
  }
  return n <= 100 ? n : 0;
}

Token termOf(const std::string& text) {
  struct Form {
    const char* prefix;
    const std::string* suffix;
    Decoration decoration;
  };
  static const std::string none;
  const std::array<Form, 6> forms = {{
      {"√", &none, Decoration::Root},
      {"sin", &kDegree, Decoration::Sine},
      {"cos", &kDegree, Decoration::Cosine},
      {"tan", &kDegree, Decoration::Tangent},
      {"", &kSquare, Decoration::Square},
      {"", &none, Decoration::None},
  }};
  for (const Form& form : forms) {
    const std::string prefix = form.prefix;
    if (!startsWith(text, prefix) || !endsWith(text, *form.suffix) ||
        text.size() < prefix.size() + form.suffix->size()) {
      continue;
    }
    const std::string digits =
        text.substr(prefix.size(), text.size() - prefix.size() - form.suffix->size());
    const int n = numberIn(digits);
    if (n == 0) {
      break;
    }
    Token term;
    term.text = text;
    term.number = n;
    term.decoration = form.decoration;
    return term;
  }
  throw std::invalid_argument("“" + text +
                              "”不是 1 到 100 的数，也不是 37²、√37、sin37° 这样的一项");
}

bool isOperator(const std::string& piece) {
  return piece == "+" || piece == "-" || piece == "*" || piece == "/";
}

}  // namespace

std::vector<Token> tokenize(const std::string& expression) {
  std::vector<Token> tokens;
  std::string::size_type start = 0;
  for (std::size_t index = 0;; ++index) {
    const auto blank = expression.find(' ', start);
    std::string piece = expression.substr(start, blank - start);
    if (piece.empty()) {
      throw std::invalid_argument("多了或少了空格，或少了一项");
    }
    if (index % 2 == 1) {
      if (!isOperator(piece)) {
        throw std::invalid_argument("“" + piece + "”不是运算符 + - * /");
      }
      tokens.push_back({Token::Kind::Operator, piece, 0, Decoration::None});
    } else {
      const bool open = piece.front() == '(';
      const bool close = piece.size() > 1 && piece.back() == ')';
      if (open) {
        tokens.push_back({Token::Kind::Open, "(", 0, Decoration::None});
        piece.erase(0, 1);
      }
      if (close) {
        piece.pop_back();
      }
      tokens.push_back(termOf(piece));
      if (close) {
        tokens.push_back({Token::Kind::Close, ")", 0, Decoration::None});
      }
    }
    if (blank == std::string::npos) {
      if (index % 2 == 1) {
        throw std::invalid_argument("运算符后面少了一项");
      }
      return tokens;
    }
    start = blank + 1;
  }
}
