#ifndef MATHPAPER_TESTS_STRINGUTIL_H_
#define MATHPAPER_TESTS_STRINGUTIL_H_

// Byte-wise prefix and suffix tests, shared by every test program so there is one of each.

#include <cctype>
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

// `text` with every byte that is no ASCII letter or digit replaced by '_': a name GoogleTest
// takes for a parameterised test, made from a file name.
inline std::string testIdentifier(std::string text) {
  for (char& c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      c = '_';
    }
  }
  return text;
}

}  // namespace test_support

#endif  // MATHPAPER_TESTS_STRINGUTIL_H_
