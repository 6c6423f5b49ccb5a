/*
 * Decodes code page 936 into UTF-16 with the system's table, turns down any private-use result,
 * and re-encodes the rest as UTF-8.
 */
#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/Gbk.h"
#include "unicode/Utf16.h"

namespace platform {

std::optional<std::string> utf8FromGbk(std::string_view bytes) {
  // MultiByteToWideChar fails on a length of 0, which would turn an empty text into none.
  if (bytes.empty()) {
    return std::string();
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    return std::nullopt;
  }
  const int size = static_cast<int>(bytes.size());
  // Without an output buffer the call only counts units: the bytes 41 B0 A1 give 2.
  const int needed = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (needed <= 0) {
    return std::nullopt;
  }
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  if (MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), needed) !=
      needed) {
    return std::nullopt;
  }
  const bool privateUse = std::any_of(
      wide.begin(), wide.end(), [](wchar_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; });
  if (privateUse) {
    return std::nullopt;  // what iconv refuses as no character of GBK
  }
  std::string out;
  unicode::Utf16ToUtf8 converter;
  // wchar_t has 16 bits on Windows, so its units pass as char16_t.
  converter.convert(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()), out);
  converter.finish(out);
  return out;
}

}  // namespace platform
