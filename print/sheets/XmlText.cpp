/*
 * Makes text fit for markup in one pass: xmlText decodes a character at a time, replaces what XML
 * cannot carry and passes the rest through markupEscaped.
 */
#include "sheets/XmlText.h"

#include <cstddef>

#include "unicode/Utf8.h"

namespace print::sheets {

namespace {

bool allowedInXml(char32_t c) {
  if (c < 0x20) {
    return c == '\t' || c == '\n' || c == '\r';
  }
  return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

std::string markupEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Bytes suffice here: in UTF-8 no byte of a multi-byte character is below 0x80, so none matches
  // these four.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string xmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const unicode::Utf8Unit unit = unicode::utf8UnitAt(text);
    if (unit.kind != unicode::Utf8Unit::Kind::kCharacter) {
      out += "\xEF\xBF\xBD";  // one for each byte of it
      // Dropping a single byte lets decoding resume at the next: "\xC3<" gives U+FFFD, then
      // "&lt;".
      text.remove_prefix(1);
      continue;
    }
    // A decoded character gives one U+FFFD whatever its length, so the three bytes of U+FFFE
    // become one mark.
    if (!allowedInXml(unit.codePoint)) {
      out += "\xEF\xBF\xBD";
    } else {
      out += markupEscaped(text.substr(0, unit.length));
    }
    text.remove_prefix(unit.length);
  }
  return out;
}

}  // namespace print::sheets
