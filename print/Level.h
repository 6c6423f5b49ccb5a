#ifndef MATHPAPER_PRINT_LEVEL_H_
#define MATHPAPER_PRINT_LEVEL_H_

#include <optional>
#include <string>
#include <vector>

// The school level of a question or a paper, ordered so that the highest one of a paper wins.
// The numbers are the levels' places in the table of level words (platform/LevelWords.h).
enum class Level { Primary = 0, Middle = 1, High = 2 };

// "小学", "初中" or "高中".
std::string levelName(Level level);
// The level of one of those three words; nothing for any other text.
std::optional<Level> levelNamed(const std::string& name);
// The three words in the levels' order, as the command line offers them.
std::vector<std::string> levelNames();
// The three words joined by "|", as a usage line shows the choices: "小学|初中|高中".
std::string levelChoices();

#endif  // MATHPAPER_PRINT_LEVEL_H_
