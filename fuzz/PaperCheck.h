#ifndef MATHPAPER_FUZZ_PAPERCHECK_H_
#define MATHPAPER_FUZZ_PAPERCHECK_H_

// The checks of mathpaper-print's two fuzz targets, shared by the libFuzzer targets and the
// replay of their corpora in the ordinary test run. Each returns empty when all is well, and
// otherwise what is wrong.

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "answers/Question.h"

// The `size` bytes at `data` as a paper file: read, and when they are a paper, solved and laid
// out with keys. A refusal must be a PaperError with one short printable line; anything else
// that escapes, or a page without every question, is a fault.
std::string paperBytesFault(const std::uint8_t* data, std::size_t size);

// The `size` bytes at `data` as the choices that build a valid paper (questions of every
// level, parentheses, roots and squares of groups, angles of any degree), which must be read
// and whose every answer must agree with the independent evaluation below.
std::string paperValueFault(const std::uint8_t* data, std::size_t size);

// What the fuzz code's own evaluation of a question found, in 50-digit binary floating point,
// and exactly where it knows: the rational value, or that the value is irrational.
struct Evaluation {
  using Real = boost::multiprecision::cpp_bin_float_50;

  bool hasValue = true;
  Real value = 0;
  // The largest size of any part of the question, by which the rounding is judged.
  Real scale = 1;
  std::optional<boost::multiprecision::cpp_rational> exact;
  // Known not to be rational (a root of a number that is no square, sin 1°, 1 + √2, ...).
  bool irrational = false;
  // The value exactly as a + b·√d, where the fuzz code's own arithmetic in Q(√d) holds it: the
  // textbook form the key must show when b is not 0.
  struct InField {
    boost::multiprecision::cpp_rational a;
    boost::multiprecision::cpp_rational b;
    int d = 1;
  };
  std::optional<InField> inField;
  print::answers::Level level = print::answers::Level::Primary;
  // Made with a power far outside the range of doubles, whose exact form may be beyond the
  // budget of a question: 无法确定 is then an answer, a wrong decimal never is.
  bool mayBeUndecided = false;
};

// How `question`, as mathpaper-print read and solved it, differs from `expected`; empty when
// it agrees: the same level, a value exactly when expected and none left undecided (but where
// the evaluation allows it), a key whose decimal is the value as its "=" or "≈" claims, the
// exact rational where one is expected, no rational where the value is irrational, and a
// textbook form before the decimal wherever one is shown or the value lies in Q(√d): by the
// form's rule, in lowest terms, and of the value, exactly a + b·√d where that is known.
std::string evaluationMismatch(const print::answers::Question& question,
                               const Evaluation& expected);

#endif  // MATHPAPER_FUZZ_PAPERCHECK_H_
