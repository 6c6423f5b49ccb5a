#ifndef MATHPAPER_PRINT_ANSWERS_RADICALFORM_H_
#define MATHPAPER_PRINT_ANSWERS_RADICALFORM_H_

#include <optional>
#include <string>
#include <vector>

#include "answers/Algebraic.h"

namespace print::answers {

// An irrational number of a field of square roots as a Chinese textbook writes it (最简二次根式,
// 分母有理化), by one rule: square-free radicands; one fraction over the least common denominator,
// a whole number, coprime to the numerator's coefficients; no coefficient 1; the positive terms
// first, then the negative ones, and within each the rational part first, then the roots by
// decreasing radicand; a single term over its denominator without parentheses (3042√22/11), a
// sum in parentheses ((1 + 3√2)/3); and where every term is negative, one minus before the
// whole (-(√6 + √2)/4, -(2 + √2), -√2/2, -3√5).
class RadicalForm {
 public:
  // One term of the numerator, its sign apart: the coefficient's digits, empty for the 1 of a
  // root (√2), and the radicand's, empty for the rational part.
  struct Term {
    bool negative = false;
    std::string coefficient;
    std::string radicand;
  };

  // The form of `a`, an irrational number without angles, where a teacher can read it: at most
  // kMostTerms terms, coefficients and denominator of at most kMostDigits digits, and radicands
  // proven square-free (Algebraic::provenSquareFree); nothing otherwise.
  static std::optional<RadicalForm> of(const Algebraic& a);

  static constexpr std::size_t kMostTerms = 8;
  static constexpr std::size_t kMostDigits = 30;

  // "3042√22/11", "(1 + 3√2)/3", "81√86 + 112√11 - 2601", "-(√6 + √2)/4".
  std::string text() const;

  // Whether one minus stands before the whole; the terms' signs are then those inside it.
  bool negative() const { return negative_; }
  // In the order they are written.
  const std::vector<Term>& terms() const { return terms_; }
  // The denominator's digits, empty for 1.
  const std::string& denominator() const { return denominator_; }

 private:
  bool negative_ = false;
  std::vector<Term> terms_;
  std::string denominator_;
};

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_RADICALFORM_H_
