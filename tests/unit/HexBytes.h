#ifndef MATHPAPER_TESTS_UNIT_HEXBYTES_H_
#define MATHPAPER_TESTS_UNIT_HEXBYTES_H_

// The unit tests' way of showing bytes in a failure message, where stray and cut-off sequences
// would not read as text.

#include <array>
#include <cstdio>
#include <string>

namespace unit_test {

// The bytes of `text` in hexadecimal, each followed by a blank: "E5 BC A0 ".
inline std::string hex(const std::string& text) {
  std::string result;
  for (const char c : text) {
    std::array<char, 4> byte{};
    std::snprintf(byte.data(), byte.size(), "%02X ", static_cast<unsigned char>(c));
    result += byte.data();
  }
  return result;
}

// The UTF-16 code units of `units` in hexadecimal, each followed by a blank: "5F20 ".
inline std::string hex(const std::u16string& units) {
  std::string result;
  for (const char16_t unit : units) {
    std::array<char, 6> text{};
    std::snprintf(text.data(), text.size(), "%04X ", static_cast<unsigned>(unit));
    result += text.data();
  }
  return result;
}

}  // namespace unit_test

#endif  // MATHPAPER_TESTS_UNIT_HEXBYTES_H_
