/*
 * Finds a level's number by searching kLevelWords in order, so "初中" gives 1.
 */
#include "platform/LevelWords.h"

namespace platform {

std::optional<std::size_t> levelWordIndex(std::string_view word) {
  for (std::size_t i = 0; i < kLevelWords.size(); ++i) {
    if (kLevelWords[i] == word) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace platform
