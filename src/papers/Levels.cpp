/*
 * Turns level numbers into their words and back by walking kLevels, so that a level's index there
 * is its number in each function.
 */
#include "papers/Levels.h"

#include <algorithm>

namespace papers {

std::optional<std::size_t> levelNumberOfWord(std::string_view word) {
  for (std::size_t number = 0; number < kLevelCount; ++number) {
    if (kLevels[number].word == word) {
      return number;
    }
  }
  return std::nullopt;
}

std::string_view levelWord(std::size_t number) {
  // The checked at() is what throws for a number past the last level.
  return kLevels.at(number).word;
}

std::string levelWords(std::string_view between, std::string_view beforeLast) {
  std::string words;
  for (std::size_t number = 0; number < kLevelCount; ++number) {
    if (number > 0) {
      // With three levels, `between` precedes number 1 and `beforeLast` number 2.
      words.append(number + 1 == kLevelCount ? beforeLast : between);
    }
    words.append(kLevels[number].word);
  }
  return words;
}

std::string levelWords(std::string_view between) {
  return levelWords(between, between);
}

std::vector<std::string> levelWordList() {
  std::vector<std::string> words(kLevelCount);
  std::transform(kLevels.begin(), kLevels.end(), words.begin(),
                 [](const SchoolLevel& level) { return std::string(level.word); });
  return words;
}

}  // namespace papers
