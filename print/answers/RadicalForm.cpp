#include "answers/RadicalForm.h"

#include <algorithm>

namespace print::answers {

namespace {

// A term c·√m of the numerator, as its numbers.
struct Number {
  Integer coefficient;  // not 0
  Integer radicand;     // 1 for the rational part
};

// Positive terms before negative ones; within each, the rational part, then the roots by
// decreasing radicand.
bool shownBefore(const Number& a, const Number& b) {
  if ((a.coefficient > 0) != (b.coefficient > 0)) {
    return a.coefficient > 0;
  }
  if ((a.radicand == 1) != (b.radicand == 1)) {
    return a.radicand == 1;
  }
  return a.radicand > b.radicand;
}

std::size_t digitsOf(const Integer& n) {
  return n.str().size() - (n < 0 ? 1 : 0);
}

std::string termText(const RadicalForm::Term& term) {
  return term.coefficient + (term.radicand.empty() ? "" : "√" + term.radicand);
}

}  // namespace

std::optional<RadicalForm> RadicalForm::of(const Algebraic& a) {
  if (a.isRational() || a.conductor() != 1 || a.size() > kMostTerms ||
      digitsOf(a.denominator()) > kMostDigits) {
    return std::nullopt;
  }
  std::vector<Number> numbers;
  bool readable = true;
  a.forEachTerm([&](const Integer& c, const Integer& m, int) {
    readable = readable && digitsOf(c) <= kMostDigits && Algebraic::provenSquareFree(m);
    numbers.push_back({c, m});
  });
  if (!readable) {
    return std::nullopt;
  }
  // The number's own lowest terms, kept here too: the denominator shares no factor with all the
  // coefficients.
  Integer common = a.denominator();
  for (const Number& n : numbers) {
    common = gcd(common, n.coefficient);
  }
  std::sort(numbers.begin(), numbers.end(), shownBefore);
  RadicalForm form;
  form.negative_ = numbers.front().coefficient < 0;
  for (const Number& n : numbers) {
    const Integer size = abs(n.coefficient) / common;
    Term term;
    term.negative = (n.coefficient < 0) != form.negative_;
    term.coefficient = size == 1 && n.radicand != 1 ? std::string() : size.str();
    term.radicand = n.radicand == 1 ? std::string() : n.radicand.str();
    form.terms_.push_back(std::move(term));
  }
  const Integer below = a.denominator() / common;
  form.denominator_ = below == 1 ? std::string() : below.str();
  return form;
}

std::string RadicalForm::text() const {
  std::string sum;
  for (const Term& term : terms_) {
    sum += sum.empty() ? termText(term) : (term.negative ? " - " : " + ") + termText(term);
  }
  const bool single = terms_.size() == 1;
  const std::string whole = denominator_.empty()
                                ? (single || !negative_ ? sum : "(" + sum + ")")
                                : (single ? sum : "(" + sum + ")") + "/" + denominator_;
  return (negative_ ? "-" : "") + whole;
}

}  // namespace print::answers
