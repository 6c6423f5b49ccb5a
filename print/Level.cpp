/*
 * Converts between a Level and its word by using the level's number as an index into
 * papers::kLevels, so that words and order come from that list alone.
 */
#include "Level.h"

#include <algorithm>
#include <cstddef>

std::string levelName(Level level) {
  return std::string(papers::kLevels.at(static_cast<std::size_t>(level)).word);
}

std::optional<Level> levelNamed(const std::string& name) {
  const std::optional<std::size_t> number = papers::levelNumberOfWord(name);
  if (!number) {
    return std::nullopt;
  }
  // The enumerators are the levels' numbers.
  return static_cast<Level>(*number);
}

std::vector<std::string> levelNames() {
  std::vector<std::string> names(papers::kLevelCount);
  // Writes over elements that must already exist: transform does not grow `names`, hence its size
  // of kLevelCount from the start.
  std::transform(papers::kLevels.begin(), papers::kLevels.end(), names.begin(),
                 [](const papers::SchoolLevel& level) { return std::string(level.word); });
  return names;
}

std::string levelChoices() {
  return papers::levelWords("|");
}
