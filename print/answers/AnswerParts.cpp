/*
 * Splits an answer into separate strings that can be typeset one by one. The answer's kind decides
 * which fields are filled: a reason or a whole number returns at once, while fractions and
 * irrational values also have their decimal text cut into mantissa and exponent. That cut turns
 * raised symbols back into plain characters.
 */
#include "answers/AnswerParts.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace print::answers {

std::size_t raisedAt(std::string_view text, char& plain) {
  static const std::array<std::string_view, 11> kRaised = {"⁰", "¹", "²", "³", "⁴", "⁵",
                                                           "⁶", "⁷", "⁸", "⁹", "⁻"};
  for (std::size_t which = 0; which < kRaised.size(); ++which) {
    if (text.substr(0, kRaised.at(which).size()) == kRaised.at(which)) {
      // The index is the digit itself, so the table's order matters; index 10 is the minus.
      plain = which == 10 ? '-' : static_cast<char>('0' + which);
      return kRaised.at(which).size();
    }
  }
  return 0;
}

namespace {

// The mantissa and the exponent of a decimal as Decimal writes it, "9.5 × 10⁻⁴" or "0.0050".
void splitDecimal(const std::string& text, AnswerParts& parts) {
  const std::string power = " × 10";
  const auto at = text.find(power);
  // Without a power of ten, at is npos and substr keeps the whole text, so "0.0050" is all
  // mantissa.
  parts.mantissa = text.substr(0, at);
  if (at == std::string::npos) {
    return;
  }
  std::string_view rest = std::string_view(text).substr(at + power.size());
  // Nothing else follows a power of ten.
  char plain = 0;
  // For "⁻⁴" the passes append '-' and then '4', giving "-4".
  for (std::size_t length = raisedAt(rest, plain); length > 0; length = raisedAt(rest, plain)) {
    parts.exponent += plain;
    rest.remove_prefix(length);
  }
}

}  // namespace

AnswerParts answerPartsOf(const Value& value, bool schoolSigns) {
  const KeyAnswer answer = value.keyAnswer();
  AnswerParts parts;
  switch (answer.kind) {
    case KeyAnswer::Kind::NoValue:
    case KeyAnswer::Kind::Undecided:
      parts.reason = answer.text(schoolSigns);
      return parts;
    case KeyAnswer::Kind::Whole:
      parts.whole = boost::multiprecision::numerator(*answer.rational).str();
      return parts;
    case KeyAnswer::Kind::Irrational:
      parts.relation = "≈";
      parts.form = answer.form;
      break;
    case KeyAnswer::Kind::Fraction: {
      const Integer& top = boost::multiprecision::numerator(*answer.rational);
      // The sign is kept apart from the digits: -3/4 gives true, "3" and "4".
      parts.negative = top < 0;
      parts.numerator = Integer(boost::multiprecision::abs(top)).str();
      parts.denominator = boost::multiprecision::denominator(*answer.rational).str();
      parts.relation = answer.decimal.exact ? "=" : "≈";
      break;
    }
  }
  splitDecimal(answer.decimal.text, parts);
  return parts;
}

}  // namespace print::answers
