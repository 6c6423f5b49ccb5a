/*
 * Converts console input one unit at a time, keeping its line state between calls so that a read
 * may end anywhere.
 */
#include "platform/ConsoleText.h"

namespace platform {

bool ConsoleInputDecoder::decode(std::u16string_view units, std::string& out) {
  constexpr char16_t kEndOfInput = 0x1A;  // Ctrl+Z
  for (const char16_t unit : units) {
    if (ended) {
      break;
    }
    if (pendingReturn) {
      pendingReturn = false;
      if (unit == u'\n') {
        out += '\n';
        atLineStart = true;
        continue;
      }
      // The return held back stands alone, so it goes out before this unit and starts no line: a
      // Ctrl+Z right after it is ordinary text.
      out += '\r';
      atLineStart = false;
    }
    if (atLineStart && unit == kEndOfInput) {
      ended = true;
      break;
    }
    if (unit == u'\r') {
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
