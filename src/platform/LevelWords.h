#ifndef MATHPAPER_PLATFORM_LEVELWORDS_H_
#define MATHPAPER_PLATFORM_LEVELWORDS_H_

#include <array>
#include <optional>
#include <string_view>

namespace platform {

// The words of the three school levels, in the levels' order (primary, middle, high school): the
// level words of the account file and of the switch command, the console program's labels of
// the levels and mathpaper-print's names of them. Both programs number the levels by this order.
inline constexpr std::array<std::string_view, 3> kLevelWords = {"小学", "初中", "高中"};

// The position of `word` in kLevelWords; nothing for any other text (compared byte for byte).
std::optional<std::size_t> levelWordIndex(std::string_view word);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_LEVELWORDS_H_
