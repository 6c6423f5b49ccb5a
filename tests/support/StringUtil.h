#ifndef MATHPAPER_TESTS_STRINGUTIL_H_
#define MATHPAPER_TESTS_STRINGUTIL_H_

// Byte-wise prefix and suffix tests, shared by every test program so there is one of each.

#include <string>

namespace test_support {

// True when `text` begins with the bytes of `prefix`.
inline bool startsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// True when `text` ends with the bytes of `suffix`.
inline bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace test_support

#endif  // MATHPAPER_TESTS_STRINGUTIL_H_
