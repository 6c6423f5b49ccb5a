#ifndef MATHPAPER_TESTS_TEXTBOOKFORM_H_
#define MATHPAPER_TESTS_TEXTBOOKFORM_H_

// A key's textbook form of an irrational answer ("3042√22/11", "(1 + 3√2)/3",
// "81√86 + 112√11 - 2601", "-(√6 + √2)/4"), read back apart from the program, and the rule it
// must keep, for the tests and the value fuzzer alike.

#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace test_support {

using FormInteger = boost::multiprecision::cpp_int;
using FormRational = boost::multiprecision::cpp_rational;

// The form as written: a minus before the whole, parentheses around the numerator, its terms
// in their order, and the denominator after a slash.
struct TextbookForm {
  bool negative = false;
  bool grouped = false;
  bool oneWritten = false;  // a coefficient 1 before a root
  // Each term's coefficient with the sign written before it, and its radicand (1 for the
  // rational part).
  std::vector<std::pair<FormInteger, FormInteger>> terms;
  FormInteger denominator = 1;
  bool slash = false;
};

// `text` read as a form with ASCII minus signs; nothing where it is none.
inline std::optional<TextbookForm> readTextbookForm(std::string text);

// The form before " ≈ " in a key's answer ("(√6 - √2)/4 ≈ 0.2588"); nothing where the answer
// has none ("≈ 0.2924", "1/4 = 0.25") or what stands there is no form.
inline std::optional<TextbookForm> textbookFormIn(const std::string& answer);

// What of the rule `form` breaks, empty when it keeps it: square-free radicands; numerator and
// denominator coprime, a denominator of 1 not written; no coefficient 1; positive terms first,
// then negative ones, within each the rational part first, then the roots by decreasing
// radicand; parentheses exactly around a sum over a denominator or after a minus; a minus before
// the whole only where every term is negative.
inline std::string textbookRuleBroken(const TextbookForm& form);

// The value of `form` exactly: each radicand's coefficient, signs and denominator applied.
inline std::map<FormInteger, FormRational> coefficientsOf(const TextbookForm& form);

// Whether m > 1 has no square factor.
inline bool squareFree(FormInteger m);

// Definitions: the header is the whole reader, compiled with the Boost settings of each test
// program and fuzz target that includes it.

namespace detail {

inline bool isNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace detail

inline std::optional<TextbookForm> readTextbookForm(std::string text) {
  TextbookForm form;
  if (text.rfind('-', 0) == 0) {
    form.negative = true;
    text.erase(0, 1);
  }
  const auto slash = text.rfind('/');
  if (slash != std::string::npos) {
    if (!detail::isNumber(text.substr(slash + 1))) {
      return std::nullopt;
    }
    form.slash = true;
    form.denominator = FormInteger(text.substr(slash + 1));
    text.erase(slash);
  }
  if (text.size() > 1 && text.front() == '(' && text.back() == ')') {
    form.grouped = true;
    text = text.substr(1, text.size() - 2);
  }
  const std::string root = "√";
  int sign = 1;
  for (std::size_t start = 0;;) {
    const auto blank = text.find(' ', start);
    const std::string term = text.substr(start, blank - start);
    const auto at = term.find(root);
    const bool rootless = at == std::string::npos;
    const std::string digits = term.substr(0, at);
    const std::string radicandDigits = rootless ? "1" : term.substr(at + root.size());
    if (!(detail::isNumber(digits) || (!rootless && digits.empty())) ||
        !detail::isNumber(radicandDigits)) {
      return std::nullopt;
    }
    form.oneWritten = form.oneWritten || (digits == "1" && !rootless);
    const FormInteger coefficient = digits.empty() ? FormInteger(1) : FormInteger(digits);
    form.terms.emplace_back(sign * coefficient, FormInteger(radicandDigits));
    if (blank == std::string::npos) {
      return form;
    }
    const std::string op = text.substr(blank + 1, 2);
    if (op != "+ " && op != "- ") {
      return std::nullopt;
    }
    sign = op[0] == '+' ? 1 : -1;
    start = blank + 3;
  }
}

inline std::optional<TextbookForm> textbookFormIn(const std::string& answer) {
  const auto about = answer.find(" ≈ ");
  if (about == std::string::npos || answer.rfind("≈", 0) == 0) {
    return std::nullopt;
  }
  return readTextbookForm(answer.substr(0, about));
}

inline std::string textbookRuleBroken(const TextbookForm& form) {
  FormInteger common = form.denominator;
  bool someNegative = false;
  for (const auto& [c, m] : form.terms) {
    common = gcd(common, FormInteger(abs(c)));
    someNegative = someNegative || c < 0;
    if (m != 1 && (m < 2 || !squareFree(m))) {
      return "the radicand " + m.str() + " has a square factor";
    }
  }
  if (common != 1 || (form.slash && form.denominator < 2)) {
    return "not in lowest terms";
  }
  if (form.oneWritten) {
    return "a coefficient 1 before a root";
  }
  const bool several = form.terms.size() > 1;
  if (form.grouped != (several && (form.slash || form.negative))) {
    return "parentheses against the rule";
  }
  const auto rank = [](const std::pair<FormInteger, FormInteger>& t) {
    return std::make_tuple(t.first > 0 ? 0 : 1, t.second == 1 ? 0 : 1, FormInteger(-t.second));
  };
  for (std::size_t i = 1; i < form.terms.size(); ++i) {
    if (!(rank(form.terms[i - 1]) < rank(form.terms[i]))) {
      return "terms out of order";
    }
  }
  if (form.negative && someNegative) {
    return "a minus before a sum with negative terms";
  }
  return {};
}

inline std::map<FormInteger, FormRational> coefficientsOf(const TextbookForm& form) {
  std::map<FormInteger, FormRational> terms;
  for (const auto& [c, m] : form.terms) {
    terms[m] += FormRational(form.negative ? FormInteger(-c) : c, form.denominator);
  }
  return terms;
}

// Once every prime up to m's cube root is taken out, what is left has at most two prime
// factors, so it is square-free unless it is a square.
inline bool squareFree(FormInteger m) {
  for (FormInteger p = 2; p * p * p <= m; ++p) {
    if (m % p == 0) {
      m /= p;
      if (m % p == 0) {
        return false;
      }
    }
  }
  const FormInteger root = sqrt(m);
  return m == 1 || root * root != m;
}

}  // namespace test_support

#endif  // MATHPAPER_TESTS_TEXTBOOKFORM_H_
