/*
 * Decodes one UTF-8 character: the lead byte sets the length, continuation bytes add six bits
 * each, and range checks come last.
 */
#include "messages/Utf8.h"

namespace print::messages {

std::size_t utf8SequenceAt(std::string_view text, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  // C0 and C1 could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
    codePoint = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
    codePoint = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
    codePoint = lead & 0x07U;
  } else {
    return 0;
  }
  // Keeps text[i] in the loop within bounds.
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0U) != 0x80U) {
      return 0;
    }
    // E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    codePoint = (codePoint << 6U) | (next & 0x3FU);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // E0 80 80 gets here as 0, below 0x800, and is refused; codePoint is overwritten even so.
  return codePoint < least || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

}  // namespace print::messages
