// The one table of the level words.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/LevelWords.h"

namespace {

// The index counts from 0. Only a whole word matches: the blank after "小学 " and the lone character
// "小" each lead to no index.
TEST(LevelWordsTest, KnowsExactlyTheThreeWordsInTheLevelsOrder) {
  const std::vector<std::pair<std::string, std::optional<std::size_t>>> cases = {
      {"小学", 0},
      {"初中", 1},
      {"高中", 2},
      {"大学", std::nullopt},
      {"小学 ", std::nullopt},
      {"", std::nullopt},
      {"小", std::nullopt},
  };
  for (const auto& [word, index] : cases) {
    EXPECT_EQ(platform::levelWordIndex(word), index) << word;
  }
}

}  // namespace
