#ifndef MATHPAPER_PLATFORM_SYSTEMERRORWINDOWS_H_
#define MATHPAPER_PLATFORM_SYSTEMERRORWINDOWS_H_

// The Windows side of the platform layer's reasons, shared by its Windows sources, which alone
// include it.

#include <string>

#include "platform/Status.h"

namespace platform {

// The failure that the Windows error number `error` (GetLastError) stands for, with the
// system's text.
Status windowsFailure(unsigned long error);

// The `length` UTF-16 units at `text` in UTF-8, and UTF-8 `text` in UTF-16.
std::string utf8Of(const wchar_t* text, int length);
std::wstring utf16Of(const std::string& text);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_SYSTEMERRORWINDOWS_H_
