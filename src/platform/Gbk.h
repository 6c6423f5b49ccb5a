#ifndef MATHPAPER_PLATFORM_GBK_H_
#define MATHPAPER_PLATFORM_GBK_H_

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The UTF-8 of `bytes` read as GBK, code page 936, in which the Notepad of a Chinese Windows
// saves "ANSI" files; the system's own table does it (iconv's CP936, MultiByteToWideChar with
// code page 936). None when `bytes` is no GBK text. Windows reads the pairs that GBK leaves
// unassigned or to the user (AAA1, A2A0) as private-use characters, iconv refuses them: they
// count as no GBK text on every system, so that both read a file alike.
std::optional<std::string> utf8FromGbk(std::string_view bytes);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_GBK_H_
