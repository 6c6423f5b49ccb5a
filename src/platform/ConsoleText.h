#ifndef MATHPAPER_PLATFORM_CONSOLETEXT_H_
#define MATHPAPER_PLATFORM_CONSOLETEXT_H_

// What a Windows console's UTF-16 input becomes as the program reads it. A plain function of its
// input, usable on any platform; the conversions themselves are unicode/Utf16.h's.

#include <string>
#include <string_view>

#include "unicode/Utf16.h"

namespace platform {

// What a console read gives, as the program reads its input: UTF-8 with "\n" line ends, the
// console's "\r\n" turned into "\n" (also when the two fall into different reads). A line that
// starts with Ctrl+Z (U+001A) is the end of input, as Windows users expect.
class ConsoleInputDecoder {
 public:
  // Appends to `out` the program's bytes for the console's `units`. False once the end of
  // input has come: then nothing from that line on is appended, now or later.
  bool decode(std::u16string_view units, std::string& out);

 private:
  unicode::Utf16ToUtf8 utf8;
  bool atLineStart = true;
  bool pendingReturn = false;  // a "\r" that may be the first half of "\r\n"
  bool ended = false;
};

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_CONSOLETEXT_H_
