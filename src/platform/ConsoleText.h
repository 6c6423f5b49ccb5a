#ifndef MATHPAPER_PLATFORM_CONSOLETEXT_H_
#define MATHPAPER_PLATFORM_CONSOLETEXT_H_

// The text conversions between the program's UTF-8 and the UTF-16 of a Windows console. They
// work on pieces as the streams hand them over, so a character cut in two by a buffer boundary
// is kept until its other part arrives. Plain functions of their input, usable on any platform.

#include <string>
#include <string_view>

namespace platform {

// UTF-8 bytes, in pieces, to UTF-16. Each maximal part of the input that is no valid UTF-8
// (a stray continuation byte, an overlong form, an encoded surrogate, a cut-off sequence
// followed by something else) becomes one U+FFFD, the substitution Unicode recommends.
class Utf8ToUtf16 {
 public:
  // Appends the UTF-16 of `bytes` to `out`; an unfinished sequence at the end is held back
  // until the next call completes or breaks it.
  void convert(std::string_view bytes, std::u16string& out);
  // Appends U+FFFD when an unfinished sequence is held back (the text ended inside it).
  void finish(std::u16string& out);

 private:
  char32_t codePoint = 0;
  int missing = 0;               // continuation bytes still to come for `codePoint`
  unsigned char lowest = 0x80;   // the range of the next continuation byte
  unsigned char highest = 0xBF;  // (narrower after E0, ED, F0 and F4)
};

// UTF-16 code units, in pieces, to UTF-8. A surrogate pair split between two pieces is joined;
// a surrogate without its partner becomes U+FFFD.
class Utf16ToUtf8 {
 public:
  // Appends the UTF-8 of `units` to `out`; a high surrogate at the end is held back.
  void convert(std::u16string_view units, std::string& out);
  // Appends U+FFFD when a high surrogate is held back.
  void finish(std::string& out);

 private:
  char16_t pendingHigh = 0;
};

// What a console read gives, as the program reads its input: UTF-8 with "\n" line ends, the
// console's "\r\n" turned into "\n" (also when the two fall into different reads). A line that
// starts with Ctrl+Z (U+001A) is the end of input, as Windows users expect.
class ConsoleInputDecoder {
 public:
  // Appends to `out` the program's bytes for the console's `units`. False once the end of
  // input has come: then nothing from that line on is appended, now or later.
  bool decode(std::u16string_view units, std::string& out);

 private:
  Utf16ToUtf8 utf8;
  bool atLineStart = true;
  bool pendingReturn = false;  // a "\r" that may be the first half of "\r\n"
  bool ended = false;
};

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_CONSOLETEXT_H_
