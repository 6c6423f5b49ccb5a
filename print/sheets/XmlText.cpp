#include "sheets/XmlText.h"

#include <cstddef>

#include "messages/Utf8.h"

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
    char32_t c = 0;
    const std::size_t length = messages::utf8SequenceAt(text, c);
    if (length == 0 || !allowedInXml(c)) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    out += markupEscaped(text.substr(0, length));
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace print::sheets
