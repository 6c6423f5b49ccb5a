#ifndef MATHPAPER_PLATFORM_TEXTENCODING_H_
#define MATHPAPER_PLATFORM_TEXTENCODING_H_

// The encodings in which Windows' Notepad saves a text file, told from its bytes: UTF-8 (with or
// without the mark EF BB BF), "Unicode" (UTF-16 with the mark FF FE, or FE FF for big endian)
// and, on a Chinese Windows, "ANSI" (GBK). Plain functions of their input, usable on any
// platform; the GBK table itself is the system's (Gbk.h).

#include <string>
#include <string_view>

namespace platform {

// True when `text` is all well-formed UTF-8 (ASCII included).
bool isUtf8(std::string_view text);

// True when every byte of `text` from 0x80 up leads a pair of the GBK shape (lead 0x81 to 0xFE,
// trail 0x40 to 0xFE but 0x7F), as the ANSI files of a Chinese Windows are. The pair need not
// be a character of the table.
bool hasGbkShape(std::string_view text);

// True when `bytes` look like UTF-16 little endian without its mark, as mostly ASCII text is
// there: at least a quarter of the bytes are zeros at odd offsets, and hardly any at even ones
// (a program or a picture has zeros at both).
bool looksLikeUtf16WithoutMark(std::string_view bytes);

// The UTF-8 of the UTF-16 `bytes` in the byte order `bigEndian` tells, a leading mark (FF FE or
// FE FF) left out. A surrogate without its partner becomes U+FFFD and an odd last byte is left
// out; `whole`, when given, is set to whether there was neither.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian, bool* whole = nullptr);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_TEXTENCODING_H_
