#ifndef MATHPAPER_PRINT_MESSAGES_UTF8_H_
#define MATHPAPER_PRINT_MESSAGES_UTF8_H_

#include <cstddef>
#include <string_view>

namespace print::messages {

// The length of the well-formed UTF-8 sequence at the start of `text`, which must not be empty,
// and its code point; 0 when it is not one (overlong forms, surrogates and values past U+10FFFF
// included).
std::size_t utf8SequenceAt(std::string_view text, char32_t& codePoint);

}  // namespace print::messages

#endif  // MATHPAPER_PRINT_MESSAGES_UTF8_H_
