/*
 * Splits a question's left side at single blanks into pieces that must alternate between term and
 * operator, and turns them into tokens or throws at the first bad one. Parentheses come off a
 * term's piece before its decoration is matched, and become tokens on either side of it. Whether
 * they pair up is left to the caller.
 */
#include "Token.h"

#include <array>
#include <stdexcept>

namespace {

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// 1 to 100 in plain decimal; 0 for anything else.
int numberIn(const std::string& digits) {
  // At most three digits keep n below 1000, and refusing a leading zero leaves 0 free to mean
  // failure.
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

// The first form whose prefix and suffix `text` has decides; the rest must be a number.
Token termOf(const std::string& text) {
  struct Form {
    const char* prefix;
    const char* suffix;
    Decoration decoration;
  };
  // The undecorated form matches every text, so it must stay last.
  static const std::array<Form, 6> kForms = {{
      {"√", "", Decoration::Root},
      {"sin", "°", Decoration::Sine},
      {"cos", "°", Decoration::Cosine},
      {"tan", "°", Decoration::Tangent},
      {"", "²", Decoration::Square},
      {"", "", Decoration::None},
  }};
  for (const Form& form : kForms) {
    const std::string prefix = form.prefix;
    const std::string suffix = form.suffix;
    if (text.size() < prefix.size() + suffix.size() || !startsWith(text, prefix) ||
        !endsWith(text, suffix)) {
      continue;
    }
    const int n = numberIn(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
    if (n == 0) {
      // No later form is tried: √37² matches the root, leaves "37²", which is no number, and is
      // refused.
      break;
    }
    return {Token::Kind::Term, text, n, form.decoration};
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
    // At the last piece `blank` is npos, and the huge count takes the rest. A doubled, leading or
    // trailing blank gives an empty piece, as does an empty expression.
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
      // A lone ")" stays whole, so that the error from termOf can quote it.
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
      // An even number of pieces, as in "3 +", ends on an operator.
      if (index % 2 == 1) {
        throw std::invalid_argument("运算符后面少了一项");
      }
      return tokens;
    }
    start = blank + 1;
  }
}
