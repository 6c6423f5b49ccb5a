#ifndef MATHPAPER_PRINT_ANSWERS_ANSWERPARTS_H_
#define MATHPAPER_PRINT_ANSWERS_ANSWERPARTS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "answers/Value.h"

namespace print::answers {

// The parts of an answer as a key shows it (Value::keyAnswer), for a writer that sets them as
// mathematics rather than as a line of text: a whole number, or a fraction or a textbook form,
// each with the decimal the key gives it, or a reason in place of a value (无解, 无法确定).
struct AnswerParts {
  // A whole number with its sign ("-622"); empty for any other answer.
  std::string whole;
  // A fraction p/q in lowest terms, q > 1: whether it is below zero, and p and q without sign.
  bool negative = false;
  std::string numerator;
  std::string denominator;
  // An irrational value's textbook form, where it has one: its terms, each a coefficient and a
  // radicand, over a denominator (see RadicalForm).
  std::optional<RadicalForm> form;
  // The decimal after a fraction or in place of an irrational value: "=" where it is the value
  // itself, "≈" where it is rounded; empty without a decimal.
  std::string relation;
  // The decimal m × 10^e: m with its sign ("-168.28", "9.5") and e ("-4"), empty where the
  // decimal has no power of ten.
  std::string mantissa;
  std::string exponent;
  // Why there is no value ("无解（除数 (3 - 3) 等于 0）", "无法确定（…）"), empty where there is
  // one.
  std::string reason;
};

// The parts of `value`'s answer, with × and ÷ in a reason when `schoolSigns` holds.
AnswerParts answerPartsOf(const Value& value, bool schoolSigns);

// The length in bytes of the raised digit or minus (⁰ to ⁹, ⁻) that `text` starts with, as a
// key's power of ten writes them, and in `plain` the digit or '-' it stands for; 0 where `text`
// starts with none.
std::size_t raisedAt(std::string_view text, char& plain);

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_ANSWERPARTS_H_
