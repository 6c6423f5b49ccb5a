#include "Level.h"

#include "platform/LevelWords.h"

std::string levelName(Level level) {
  return std::string(platform::kLevelWords.at(static_cast<std::size_t>(level)));
}

std::optional<Level> levelNamed(const std::string& name) {
  const std::optional<std::size_t> index = platform::levelWordIndex(name);
  if (!index) {
    return std::nullopt;
  }
  return static_cast<Level>(*index);
}

std::vector<std::string> levelNames() {
  return {platform::kLevelWords.begin(), platform::kLevelWords.end()};
}

std::string levelChoices() {
  std::string choices;
  for (const std::string_view word : platform::kLevelWords) {
    choices.append(choices.empty() ? "" : "|").append(word);
  }
  return choices;
}
