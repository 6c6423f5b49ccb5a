/*
 * Carries text between UTF-8 and UTF-16 one unit at a time, keeping an unfinished character in
 * member state so that pieces may be cut anywhere. Malformed input turns into U+FFFD and
 * conversion goes on. The console decoder settles line ends and the end of input first, then
 * passes other units through its own UTF-16 converter. A caller runs finish() after the last piece
 * to flush what a converter still holds.
 */
#include "platform/ConsoleText.h"

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf16(char32_t codePoint, std::u16string& out) {
  if (codePoint < 0x10000) {
    out += static_cast<char16_t>(codePoint);
    return;
  }
  // U+1F600 leaves offset 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
  // give DE00.
  const char32_t offset = codePoint - 0x10000;
  out += static_cast<char16_t>(0xD800 + (offset >> 10));
  out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
}

void appendUtf8(char32_t codePoint, std::string& out) {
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
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

void Utf8ToUtf16::convert(std::string_view bytes, std::u16string& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (missing > 0) {
      if (byte >= lowest && byte <= highest) {
        // Each continuation byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3F);
        // Only the first continuation byte has a narrowed range, so the full one returns here.
        lowest = 0x80;
        highest = 0xBF;
        if (--missing == 0) {
          appendUtf16(codePoint, out);
        }
        continue;
      }
      // The sequence broke off: it counts as one bad part, and this byte starts anew.
      out += kReplacement;
      missing = 0;
      lowest = 0x80;
      highest = 0xBF;
    }
    if (byte < 0x80) {
      out += static_cast<char16_t>(byte);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      codePoint = byte & 0x1F;
      missing = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      codePoint = byte & 0x0F;
      missing = 2;
      // E0 would be overlong below A0; ED would encode a surrogate from A0 on.
      lowest = byte == 0xE0 ? 0xA0 : 0x80;
      highest = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      codePoint = byte & 0x07;
      missing = 3;
      // F0 would be overlong below 90; F4 would pass U+10FFFF from 90 on.
      lowest = byte == 0xF0 ? 0x90 : 0x80;
      highest = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
      // Left over are stray continuation bytes, C0 and C1 (always overlong) and F5 to FF (beyond
      // U+10FFFF).
      out += kReplacement;
    }
  }
}

void Utf8ToUtf16::finish(std::u16string& out) {
  if (missing > 0) {
    out += kReplacement;
  }
  missing = 0;
  lowest = 0x80;
  highest = 0xBF;
}

void Utf16ToUtf8::convert(std::u16string_view units, std::string& out) {
  for (const char16_t unit : units) {
    // Zero can mean "nothing held" because it is no high surrogate.
    if (pendingHigh != 0) {
      const char16_t high = pendingHigh;
      // Cleared before the test, so that after a broken pair this unit is handled afresh: of two
      // high surrogates in a row, the first becomes U+FFFD and the second is held.
      pendingHigh = 0;
      if (isLowSurrogate(unit)) {
        appendUtf8(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00), out);
        continue;
      }
      appendUtf8(kReplacement, out);
    }
    if (isHighSurrogate(unit)) {
      pendingHigh = unit;
    } else {
      appendUtf8(isLowSurrogate(unit) ? kReplacement : unit, out);
    }
  }
}

void Utf16ToUtf8::finish(std::string& out) {
  if (pendingHigh != 0) {
    appendUtf8(kReplacement, out);
  }
  pendingHigh = 0;
}

bool ConsoleInputDecoder::decode(std::u16string_view units, std::string& out) {
  constexpr char16_t kEndOfInput = 0x1A;  // Ctrl+Z
  for (const char16_t unit : units) {
    if (ended) {
      break;
    }
    // The held "\r" is settled by the next unit, even one from a later call. Before "\n" it
    // vanishes; otherwise it is written and the unit goes on through the checks below.
    if (pendingReturn) {
      pendingReturn = false;
      if (unit == u'\n') {
        out += '\n';
        atLineStart = true;
        continue;
      }
      out += '\r';
      // A lone "\r" starts no line, so Ctrl+Z right after it is ordinary text.
      atLineStart = false;
    }
    if (atLineStart && unit == kEndOfInput) {
      ended = true;
      break;
    }
    if (unit == u'\r') {
      // Line ends go straight to `out`, past the converter, so the U+FFFD must be written now to
      // stay ahead of them.
      utf8.finish(out);  // a high surrogate before it has lost its partner
      pendingReturn = true;
      continue;
    }
    utf8.convert(std::u16string_view(&unit, 1), out);
    atLineStart = unit == u'\n';
  }
  return !ended;
}

}  // namespace platform
