#ifndef MATHPAPER_UNICODE_UTF8_H_
#define MATHPAPER_UNICODE_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

// What stands at the start of UTF-8 bytes: one character, or a part that is none.
struct Utf8Unit {
  enum class Kind {
    // A well-formed sequence of `length` bytes, the character `codePoint`.
    kCharacter,
    // `length` bytes that no byte after them can make a character: a byte that starts no
    // sequence, or the start of one that the byte after it breaks off (the maximal subpart that
    // Unicode replaces by one U+FFFD).
    kInvalid,
    // All `length` bytes, which end inside a sequence that more bytes could still complete.
    kCutOff,
  };
  Kind kind = Kind::kInvalid;
  std::size_t length = 0;
  char32_t codePoint = 0;  // for a character only
};

// The unit at the start of `bytes`, which must not be empty. Overlong forms, encoded
// surrogates and values past U+10FFFF are no characters.
Utf8Unit utf8UnitAt(std::string_view bytes);

// True when `text` is all well-formed UTF-8 (ASCII included).
bool isUtf8(std::string_view text);

// Appends the UTF-8 of `codePoint`, a Unicode scalar value (not a surrogate, at most U+10FFFF).
void appendUtf8(char32_t codePoint, std::string& out);

}  // namespace unicode

#endif  // MATHPAPER_UNICODE_UTF8_H_
