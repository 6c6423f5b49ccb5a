// The one list of the school levels, and the numbers both programs give the levels from it.

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "User.h"
#include "gtest/gtest.h"
#include "papers/Levels.h"

namespace {

TEST(LevelsTest, KnowsExactlyTheThreeWordsInTheLevelsOrder) {
  const std::vector<std::pair<std::string, std::optional<std::size_t>>> cases = {
      {"小学", 0},
      {"初中", 1},
      {"高中", 2},
      {"大学", std::nullopt},
      {"小学 ", std::nullopt},
      {"", std::nullopt},
      {"小", std::nullopt},
      {"primary", std::nullopt},
  };
  for (const auto& [word, number] : cases) {
    // Only the whole word matches: "小学" gives 0, but the same word with a blank after it, or its
    // first character alone, gives no number.
    EXPECT_EQ(papers::levelNumberOfWord(word), number) << word;
  }
}

TEST(LevelsTest, GivesEachNumberItsWordAndNoneBeyondTheLast) {
  EXPECT_EQ(papers::levelWord(0), "小学");
  EXPECT_EQ(papers::levelWord(1), "初中");
  EXPECT_EQ(papers::levelWord(2), "高中");
  // Numbers start at 0, so the count itself is the first one without a word.
  EXPECT_THROW(papers::levelWord(papers::kLevelCount), std::out_of_range);
}

TEST(LevelsTest, JoinsTheWordsAsEachTextOffersThem) {
  EXPECT_EQ(papers::levelWords("/"), "小学/初中/高中");
  EXPECT_EQ(papers::levelWords("、"), "小学、初中、高中");
  // The second separator stands only before the last word; without it the first one is used
  // throughout.
  EXPECT_EQ(papers::levelWords("、", " 或 "), "小学、初中 或 高中");
  EXPECT_EQ(papers::levelWordList(), (std::vector<std::string>{"小学", "初中", "高中"}));
}

TEST(LevelsTest, NumbersTheDialoguesLevelsAsTheyHaveAlwaysBeen) {
  const std::vector<std::pair<Grade, int>> numbers = {
      {Primary, 0}, {Middle, 1}, {High, 2}, {Unknown, 3}};
  for (const auto& [grade, number] : numbers) {
    EXPECT_EQ(static_cast<int>(grade), number);
  }
  // Ties the order of kLevels to the values of Grade: changing the order of one alone would break
  // this.
  for (std::size_t number = 0; number < papers::kLevelCount; ++number) {
    const std::string word(papers::kLevels[number].word);
    EXPECT_EQ(static_cast<std::size_t>(gradeOf(word)), number) << word;
  }
  EXPECT_EQ(gradeOf("未知"), Unknown);
  EXPECT_EQ(gradeOf(""), Unknown);
  EXPECT_EQ(papers::levelOfWord<Grade>("初中"), Middle);
  // An unknown word gives no value here, whereas gradeOf turns it into Unknown.
  EXPECT_EQ(papers::levelOfWord<Grade>("未知"), std::nullopt);
  EXPECT_EQ(papers::wordOfLevel(High), "高中");
  // Unknown is 3, one beyond the last level's number, so it has no word.
  EXPECT_THROW(papers::wordOfLevel(Unknown), std::out_of_range);
  EXPECT_THROW(papers::levelNumber("college"), std::invalid_argument);
}

}  // namespace
