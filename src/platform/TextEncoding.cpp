/*
 * Judges the encoding of raw text bytes and turns UTF-16 into UTF-8. The UTF-8 check and the
 * UTF-16 conversion rest on the stream converters of ConsoleText.h, while the GBK and markless
 * UTF-16 checks only look at byte values and offsets. No function keeps state between calls.
 */
#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>

#include "platform/ConsoleText.h"

namespace platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++found;
  }
  return found;
}

// `first` picks the half: 0xD800 for leading surrogates, 0xDC00 for trailing ones, each 0x400
// units long.
bool isSurrogate(char16_t unit, char16_t first) {
  return unit >= first && unit <= first + 0x3FF;
}

}  // namespace

bool isUtf8(std::string_view text) {
  // The converter replaces each invalid part by U+FFFD, so every U+FFFD it gives beyond those
  // written in the text marks one.
  Utf8ToUtf16 converter;
  std::u16string units;
  converter.convert(text, units);
  converter.finish(units);
  const auto replaced = static_cast<std::size_t>(std::count(units.begin(), units.end(), u'\xFFFD'));
  return replaced == count(text, kReplacement);
}

bool hasGbkShape(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      continue;
    }
    // A lead byte at the very end has no trail, so text cut inside a pair fails.
    if (lead == 0x80 || lead == 0xFF || i + 1 == text.size()) {
      return false;
    }
    const auto trail = static_cast<unsigned char>(text[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
      return false;
    }
  }
  return true;
}

bool looksLikeUtf16WithoutMark(std::string_view bytes) {
  std::array<std::size_t, 2> zeros{};  // at even offsets, at odd ones
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    zeros[i % 2] += bytes[i] == '\0' ? 1 : 0;
  }
  // "hi" is 68 00 69 00: two odd zeros of four bytes and no even ones, so it passes. Empty input
  // fails the first test.
  return zeros[1] > 0 && zeros[1] * 4 >= bytes.size() && zeros[0] * 8 < zeros[1];
}

std::string utf8FromUtf16(std::string_view bytes, bool bigEndian, bool* whole) {
  const std::size_t start =
      bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0 ? 2 : 0;
  std::u16string units;
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 2D 4E give 0x4E2D in little endian.
    units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  if (whole != nullptr) {
    bool paired = (bytes.size() - start) % 2 == 0;
    for (std::size_t i = 0; paired && i < units.size(); ++i) {
      if (isSurrogate(units[i], 0xD800)) {
        paired = i + 1 < units.size() && isSurrogate(units[i + 1], 0xDC00);
        // Steps over the partner, which would otherwise count as a lone trailing surrogate in the
        // next round.
        ++i;
      } else if (isSurrogate(units[i], 0xDC00)) {
        paired = false;
      }
    }
    *whole = paired;
  }
  std::string text;
  Utf16ToUtf8 converter;
  converter.convert(units, text);
  converter.finish(text);
  return text;
}

}  // namespace platform
