#ifndef MATHPAPER_PRINT_LEVEL_H_
#define MATHPAPER_PRINT_LEVEL_H_

#include <optional>
#include <string>
#include <vector>

#include "papers/Levels.h"

// The school level of a question or a paper, ordered so that the highest one of a paper wins:
// numbered by the levels' places in the one list of levels (papers/Levels.h).
enum class Level {
  Primary = papers::levelNumber("primary"),
  Middle = papers::levelNumber("middle"),
  High = papers::levelNumber("high"),
};

// The level's word: "小学", "初中" or "高中".
std::string levelName(Level level);
// The level of one of those words; nothing for any other text.
std::optional<Level> levelNamed(const std::string& name);
// The words in the levels' order, as the command line offers them.
std::vector<std::string> levelNames();
// The words joined by "|", as a usage line shows the choices: "小学|初中|高中".
std::string levelChoices();

#endif  // MATHPAPER_PRINT_LEVEL_H_
