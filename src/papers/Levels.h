#ifndef MATHPAPER_PAPERS_LEVELS_H_
#define MATHPAPER_PAPERS_LEVELS_H_

// The one list of the school levels. Every other place takes the levels from here: their words
// (in the account file, the switch command, the menus, the account check and the titles of the
// printed sheets), their order, which is their number in both programs, and the English names
// of the benchmarks. A new level is one more entry.

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace papers {

// One school level.
struct SchoolLevel {
  std::string_view name;  // in English, as the benchmarks name it: "primary"
  std::string_view word;  // as teachers write it: "小学"
};

// The levels, lowest first. A level's number is its place here.
inline constexpr std::array<SchoolLevel, 3> kLevels = {{
    {"primary", "小学"},
    {"middle", "初中"},
    {"high", "高中"},
}};

inline constexpr std::size_t kLevelCount = kLevels.size();

// The number of the level named `name` in English. Meant for constants, where a name that is
// no level's stops the compilation; elsewhere it throws std::invalid_argument.
constexpr std::size_t levelNumber(std::string_view name) {
  for (std::size_t number = 0; number < kLevelCount; ++number) {
    if (kLevels[number].name == name) {
      return number;
    }
  }
  throw std::invalid_argument("no school level is named so");
}

// True when `table`, a table of words for each level at the level's number, leaves no level out
// (none of its words is empty): for a static_assert beside such a table.
constexpr bool everyLevelHas(const std::array<std::string_view, kLevelCount>& table) {
  // NOLINTNEXTLINE(readability-use-anyofallof): std::all_of is constexpr only from C++20.
  for (const std::string_view word : table) {
    // cppcheck-suppress useStlAlgorithm
    if (word.empty()) {
      return false;
    }
  }
  return true;
}

// The number of the level whose word is `word`, compared byte for byte; nothing for any other
// text.
std::optional<std::size_t> levelNumberOfWord(std::string_view word);

// The word of the level numbered `number`, as teachers write it ("初中" for 1); throws
// std::out_of_range past the last level.
std::string_view levelWord(std::size_t number);

// The words of the levels in their order, `between` between two of them and `beforeLast`
// before the last one: "小学/初中/高中", or "小学、初中 或 高中" with "、" and " 或 ".
std::string levelWords(std::string_view between, std::string_view beforeLast);
std::string levelWords(std::string_view between);
// The same words, one string each, as a command line's choices are listed.
std::vector<std::string> levelWordList();

// The levels as each program names them: an enumeration `Enum` whose enumerators are the
// levels' numbers (the dialogue's Grade, mathpaper-print's Level), so that this list alone
// turns words into its levels and back.

// The level of `Enum` whose word is `word`, compared byte for byte; nothing for any other text.
template <typename Enum>
std::optional<Enum> levelOfWord(std::string_view word) {
  const std::optional<std::size_t> number = levelNumberOfWord(word);
  return number ? std::optional<Enum>(static_cast<Enum>(*number)) : std::nullopt;
}

// The word of `level`, a level of such an enumeration; throws std::out_of_range for one past
// the last level (the dialogue's Unknown).
template <typename Enum>
std::string_view wordOfLevel(Enum level) {
  return levelWord(static_cast<std::size_t>(level));
}

}  // namespace papers

#endif  // MATHPAPER_PAPERS_LEVELS_H_
