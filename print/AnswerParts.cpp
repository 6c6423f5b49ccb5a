/*
 * Breaks a computed answer into the strings and flags that keyRowXml sets as mathematics. An
 * answer ends up as a reason, a rounded decimal, a whole number, or a fraction with its decimal.
 * Fields outside the chosen form stay untouched, because the reader picks the form by which ones
 * are empty.
 */
#include "AnswerParts.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// The mantissa and the exponent of a decimal as Decimal writes it, "9.5 × 10⁻⁴" or "0.0050".
void splitDecimal(const std::string& text, AnswerParts& parts) {
  const std::string power = " × 10";
  const auto at = text.find(power);
  parts.mantissa = text.substr(0, at);
  if (at == std::string::npos) {
    return;
  }
  // The index is the digit itself and 10 is the minus, so the order matters: "⁻⁴" matches 10, then
  // 4, giving "-4".
  static const std::array<std::string_view, 11> kRaised = {"⁰", "¹", "²", "³", "⁴", "⁵",
                                                           "⁶", "⁷", "⁸", "⁹", "⁻"};
  std::string_view rest = std::string_view(text).substr(at + power.size());
  while (!rest.empty()) {
    std::size_t which = 0;
    while (which < kRaised.size() &&
           rest.substr(0, kRaised.at(which).size()) != kRaised.at(which)) {
      ++which;
    }
    if (which == kRaised.size()) {
      return;  // nothing else follows a power of ten
    }
    parts.exponent += which == 10 ? '-' : static_cast<char>('0' + which);
    // Raised digits differ in UTF-8 length (² has two bytes, ⁴ three), so the matched entry's size
    // sets the step.
    rest.remove_prefix(kRaised.at(which).size());
  }
}

}  // namespace

AnswerParts answerPartsOf(const Value& value, bool schoolSigns) {
  AnswerParts parts;
  if (!value.hasValue()) {
    parts.reason = value.answerText(schoolSigns);
    return parts;
  }
  const std::optional<Rational> exact = value.exact();
  if (!exact) {
    // "≈ 6.0828": the value's own rounding, which only the value can settle.
    const std::string text = value.answerText(schoolSigns);
    const std::string approximately = "≈ ";
    parts.relation = "≈";
    splitDecimal(text.substr(text.rfind(approximately, 0) == 0 ? approximately.size() : 0), parts);
    return parts;
  }
  const Integer& top = boost::multiprecision::numerator(*exact);
  const Integer& bottom = boost::multiprecision::denominator(*exact);
  // Rationals are kept in lowest terms, so 6/3 arrives as 2/1; a whole number keeps its sign in
  // the text.
  if (bottom == 1) {
    parts.whole = top.str();
    return parts;
  }
  parts.negative = top < 0;
  parts.numerator = Integer(boost::multiprecision::abs(top)).str();
  parts.denominator = bottom.str();
  const Decimal decimal = decimalOf(*exact, 2);
  parts.relation = decimal.exact ? "=" : "≈";
  splitDecimal(decimal.text, parts);
  return parts;
}
