#ifndef MATHPAPER_PLATFORM_GBK_H_
#define MATHPAPER_PLATFORM_GBK_H_

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The UTF-8 of `bytes` read as GBK, code page 936, in which the Notepad of a Chinese Windows
// saves "ANSI" files; the system's own table does it (iconv's CP936, MultiByteToWideChar with
// code page 936). None when `bytes` is no GBK text.
std::optional<std::string> utf8FromGbk(std::string_view bytes);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_GBK_H_
