#ifndef MATHPAPER_TESTS_UNIT_CLOSETEXTS_H_
#define MATHPAPER_TESTS_UNIT_CLOSETEXTS_H_

// Question texts whose order a history must get right byte for byte, for the tests of the set
// that holds one and of the manager that loads it.

#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Texts sharing long beginnings (past the 24 bytes a history's entries carry), one the
// beginning of another, holding zero bytes (which a padded comparison could confuse with the end
// of a text) and bytes from 0x80 up (which sort after every ASCII byte).
inline const std::vector<std::string>& closeTexts() {
  static const std::vector<std::string> texts = {
      "",
      "a",
      std::string("a\0", 2),
      std::string("a\0\0b", 4),
      "ab",
      "12 + 34 * 56 - 78 / 90 + 1 = ?",
      "12 + 34 * 56 - 78 / 90 + 2 = ?",
      "12 + 34 * 56 - 78 / 90 + ",
      "12 + 34 * 56 - 78 / 90 +",
      "12 + 34 * 56 - 78 / 90 + 1 = ? ",
      std::string("12 + 34 * 56 - 78 / 90 +\0", 25),
      "sin30° + cos45° - tan60° = ?",
      "sin30° + cos45° - tan60° * 2 = ?",
      "√16 - 2² = ?",
      "\x7f",
      "\xff",
      "\xff\xff",
  };
  return texts;
}

// Near misses of the close texts, none of which is one of them.
inline const std::vector<std::string>& nearMisses() {
  static const std::vector<std::string> texts = {
      " ",
      std::string("\0", 1),
      std::string("ab\0", 3),
      "12 + 34 * 56 - 78 / 90 + 3 = ?",
      "12 + 34 * 56 - 78 / 90",
      "sin30° + cos45° - tan60°",
      "\xfe",
  };
  return texts;
}

// `texts` split into those at even and those at odd positions, so that each half's texts sit
// between texts of the other in byte order.
inline std::pair<std::vector<std::string>, std::vector<std::string>> alternate(
    const std::vector<std::string>& texts) {
  std::pair<std::vector<std::string>, std::vector<std::string>> halves;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    (i % 2 == 0 ? halves.first : halves.second).push_back(texts[i]);
  }
  return halves;
}

}  // namespace test_support

#endif  // MATHPAPER_TESTS_UNIT_CLOSETEXTS_H_
