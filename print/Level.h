#ifndef MATHPAPER_PRINT_LEVEL_H_
#define MATHPAPER_PRINT_LEVEL_H_

#include <optional>
#include <string>

// The school level of a question or a paper, ordered so that the highest one of a paper wins.
enum class Level { Primary = 0, Middle = 1, High = 2 };

// "小学", "初中" or "高中".
std::string levelName(Level level);
// The level of one of those three words; nothing for any other text.
std::optional<Level> levelNamed(const std::string& name);

#endif  // MATHPAPER_PRINT_LEVEL_H_
