#include "messages/TerminalText.h"

#include <array>
#include <cstdio>

#include "unicode/Utf8.h"

namespace print::messages {

namespace {

std::string hexEscape(unsigned char byte) {
  std::array<char, 5> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "\\x%02x", byte);
  return buffer.data();
}

std::string controlEscape(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return hexEscape(byte);
  }
}

// Calls `each` with the shown form of every character of `text` in turn until it returns false.
template <typename Each>
void forEachShown(std::string_view text, Each each) {
  while (!text.empty()) {
    const unicode::Utf8Unit unit = unicode::utf8UnitAt(text);
    // A part that is no character is shown byte by byte.
    const std::size_t length = unit.kind == unicode::Utf8Unit::Kind::kCharacter ? unit.length : 0;
    const char32_t codePoint = unit.codePoint;
    std::string shown;
    if (length == 0) {
      shown = hexEscape(static_cast<unsigned char>(text[0]));
    } else if (codePoint < 0x20 || codePoint == 0x7F) {
      shown = controlEscape(static_cast<unsigned char>(text[0]));
    } else if (codePoint >= 0x80 && codePoint < 0xA0) {
      std::array<char, 7> buffer{};
      std::snprintf(buffer.data(), buffer.size(), "\\u%04x", static_cast<unsigned>(codePoint));
      shown = buffer.data();
    } else {
      shown = std::string(text.substr(0, length));
    }
    if (!each(shown)) {
      return;
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
}

// At most `most` characters of `text`, escaped, with "…" where it was cut.
std::string shortened(std::string_view text, std::size_t most) {
  std::string out;
  std::size_t characters = 0;
  bool cut = false;
  forEachShown(text, [&](const std::string& shown) {
    if (characters == most) {
      cut = true;
      return false;
    }
    out += shown;
    ++characters;
    return true;
  });
  return cut ? out + "…" : out;
}

constexpr std::string_view kOpenQuote = "“";
constexpr std::string_view kCloseQuote = "”";

}  // namespace

std::string escapedForTerminal(std::string_view text) {
  std::string out;
  forEachShown(text, [&out](const std::string& shown) {
    out += shown;
    return true;
  });
  return out;
}

std::string excerpt(std::string_view text) {
  return shortened(text, kMostQuotedCharacters);
}

std::string withExcerpts(std::string_view message) {
  // The quoted input may hold quotation marks itself, so the quote runs from the first opening
  // mark to the last closing one; a message with two short quotes keeps both as they are.
  const auto open = message.find(kOpenQuote);
  const auto close = message.rfind(kCloseQuote);
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return shortened(message, kMostMessageCharacters);
  }
  const auto inner = open + kOpenQuote.size();
  return shortened(message.substr(0, inner), kMostMessageCharacters) +
         excerpt(message.substr(inner, close - inner)) +
         shortened(message.substr(close), kMostMessageCharacters);
}

}  // namespace print::messages
