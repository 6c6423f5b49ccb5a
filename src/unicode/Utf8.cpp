/*
 * Decodes, checks and encodes UTF-8, with no state kept between calls. isUtf8 steps through its
 * text by the lengths utf8UnitAt returns and stops at the first unit that is no character.
 * appendUtf8 goes the other way and does not check its code point.
 */
#include "unicode/Utf8.h"

namespace unicode {

Utf8Unit utf8UnitAt(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    return {Utf8Unit::Kind::kCharacter, 1, lead};
  }
  std::size_t length = 0;
  char32_t codePoint = 0;
  // The range of the byte after the lead: narrower after E0 (overlong below A0), ED (a surrogate
  // from A0 on), F0 (overlong below 90) and F4 (past U+10FFFF from 90 on). Every later byte is a
  // plain continuation, 80 to BF.
  unsigned char lowest = 0x80;
  unsigned char highest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0FU;
    lowest = lead == 0xE0 ? 0xA0 : 0x80;
    highest = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07U;
    lowest = lead == 0xF0 ? 0x90 : 0x80;
    highest = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    // 80 to C1 and F5 to FF land here; C0 and C1 could only start overlong forms of ASCII.
    return {Utf8Unit::Kind::kInvalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Tested before the byte is read: E4 B8 alone gives kCutOff with length 2.
    if (i == bytes.size()) {
      return {Utf8Unit::Kind::kCutOff, i, 0};
    }
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (next < lowest || next > highest) {
      // The byte that breaks the sequence is not counted, since it may start the next unit: E4 41
      // gives length 1.
      return {Utf8Unit::Kind::kInvalid, i, 0};
    }
    // E4 B8 AD goes 4, 0x138, 0x4E2D.
    codePoint = (codePoint << 6U) | (next & 0x3FU);
    lowest = 0x80;
    highest = 0xBF;
  }
  return {Utf8Unit::Kind::kCharacter, length, codePoint};
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    const Utf8Unit unit = utf8UnitAt(text);
    if (unit.kind != Utf8Unit::Kind::kCharacter) {
      return false;
    }
    text.remove_prefix(unit.length);
  }
  return true;
}

void appendUtf8(char32_t codePoint, std::string& out) {
  // The limits pick the shortest form, the only one utf8UnitAt accepts.
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // U+1F600 becomes F0 9F 98 80.
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace unicode
