#include "unicode/Utf16.h"

#include <cstddef>

#include "unicode/Utf8.h"

namespace unicode {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The longest sequence of UTF-8.
constexpr std::size_t kLongestSequence = 4;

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
  const char32_t offset = codePoint - 0x10000;
  out += static_cast<char16_t>(0xD800 + (offset >> 10));
  out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
}

// Appends the UTF-16 of the unit at the start of `bytes` and takes it off, unless `bytes` end
// inside it: then returns false and leaves them.
bool takeUnit(std::string_view& bytes, std::u16string& out) {
  const Utf8Unit unit = utf8UnitAt(bytes);
  if (unit.kind == Utf8Unit::Kind::kCutOff) {
    return false;
  }
  appendUtf16(unit.kind == Utf8Unit::Kind::kCharacter ? unit.codePoint : kReplacement, out);
  bytes.remove_prefix(unit.length);
  return true;
}

}  // namespace

void Utf8ToUtf16::convert(std::string_view bytes, std::u16string& out) {
  if (!held_.empty()) {
    // The held bytes are the start of a sequence that broke off nowhere in them, so the unit
    // that starts with them ends in the new bytes, at most a sequence's length on.
    const std::size_t heldBytes = held_.size();
    std::string joined = held_;
    joined.append(bytes.substr(0, kLongestSequence - heldBytes));
    held_.clear();
    std::string_view rest = joined;
    if (!takeUnit(rest, out)) {
      held_ = joined;  // all of `bytes`, still too few
      return;
    }
    bytes.remove_prefix(joined.size() - rest.size() - heldBytes);
  }
  while (!bytes.empty()) {
    if (!takeUnit(bytes, out)) {
      held_ = std::string(bytes);
      return;
    }
  }
}

void Utf8ToUtf16::finish(std::u16string& out) {
  if (!held_.empty()) {
    out += static_cast<char16_t>(kReplacement);
  }
  held_.clear();
}

void Utf16ToUtf8::convert(std::u16string_view units, std::string& out) {
  for (const char16_t unit : units) {
    if (pendingHigh_ != 0) {
      const char16_t high = pendingHigh_;
      pendingHigh_ = 0;
      if (isLowSurrogate(unit)) {
        appendUtf8(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00), out);
        continue;
      }
      appendUtf8(kReplacement, out);
    }
    if (isHighSurrogate(unit)) {
      pendingHigh_ = unit;
    } else {
      appendUtf8(isLowSurrogate(unit) ? kReplacement : unit, out);
    }
  }
}

void Utf16ToUtf8::finish(std::string& out) {
  if (pendingHigh_ != 0) {
    appendUtf8(kReplacement, out);
  }
  pendingHigh_ = 0;
}

std::string utf8FromUtf16(std::string_view bytes, bool bigEndian, bool* whole) {
  const std::size_t start =
      bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0 ? 2 : 0;
  std::u16string units;
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  if (whole != nullptr) {
    bool paired = (bytes.size() - start) % 2 == 0;
    for (std::size_t i = 0; paired && i < units.size(); ++i) {
      if (isHighSurrogate(units[i])) {
        paired = i + 1 < units.size() && isLowSurrogate(units[i + 1]);
        ++i;
      } else if (isLowSurrogate(units[i])) {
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

}  // namespace unicode
