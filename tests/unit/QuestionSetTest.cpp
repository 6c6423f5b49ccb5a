// The set that keeps an account's history: exact bytes, whichever way a text came in.

#include <string>
#include <utility>
#include <vector>

#include "CloseTexts.h"
#include "gtest/gtest.h"
#include "papers/QuestionSet.h"

namespace {

using papers::QuestionSet;

QuestionSet::TextArena arenaOf(const std::vector<std::string>& texts) {
  QuestionSet::TextArena arena;
  for (const std::string& text : texts) {
    arena.add(text);
  }
  return arena;
}

TEST(QuestionSetTest, HoldsExactlyTheBytesOfALoadedArena) {
  QuestionSet set;
  set.insertAll(arenaOf(test_support::closeTexts()));
  for (const std::string& text : test_support::closeTexts()) {
    EXPECT_TRUE(set.contains(text)) << testing::PrintToString(text);
  }
  for (const std::string& text : test_support::nearMisses()) {
    EXPECT_FALSE(set.contains(text)) << testing::PrintToString(text);
  }
}

// Half of the close texts come in one at a time, the other half in an arena, so that each kind
// sits between texts of the other; the ones inserted alone before and after the load, and the
// repeats, all count once.
TEST(QuestionSetTest, JoinsTextsInsertedAloneAndLoadedInEitherOrder) {
  const auto [alone, loaded] = test_support::alternate(test_support::closeTexts());
  QuestionSet set;
  for (std::size_t i = 0; i < alone.size(); i += 2) {
    set.insert(alone[i]);
    set.insert(alone[i]);
  }
  std::vector<std::string> withRepeats = loaded;
  withRepeats.insert(withRepeats.end(), loaded.begin(), loaded.end());
  withRepeats.push_back(alone.front());  // also inserted alone already
  set.insertAll(arenaOf(withRepeats));
  for (std::size_t i = 1; i < alone.size(); i += 2) {
    set.insert(alone[i]);
  }
  set.insert(loaded.front());  // in the arena already
  for (const std::string& text : test_support::closeTexts()) {
    EXPECT_TRUE(set.contains(text)) << testing::PrintToString(text);
  }
  for (const std::string& text : test_support::nearMisses()) {
    EXPECT_FALSE(set.contains(text)) << testing::PrintToString(text);
  }

  // A second load adds to what the set holds.
  set.insertAll(arenaOf({"later", loaded.back()}));
  EXPECT_TRUE(set.contains("later"));
  for (const std::string& text : test_support::closeTexts()) {
    EXPECT_TRUE(set.contains(text)) << "after a second load: " << testing::PrintToString(text);
  }
}

// Texts enough to fill several of the arena's blocks, and one longer than a block.
TEST(QuestionSetTest, FindsTextsAcrossManyBlocksAndOneLongerThanABlock) {
  QuestionSet::TextArena arena;
  for (int i = 0; i < 200000; ++i) {
    arena.add(std::to_string(i) + " + " + std::to_string(i % 97) + " = ?");
  }
  const std::string longText(3 << 20, '7');
  arena.add(longText);
  EXPECT_EQ(arena.size(), 200001U);
  QuestionSet set;
  set.insertAll(std::move(arena));

  const std::vector<std::pair<std::string, bool>> cases = {
      {"0 + 0 = ?", true},         {"100000 + 90 = ?", true},
      {"199999 + 82 = ?", true},   {longText, true},
      {"199999 + 83 = ?", false},  {longText + "7", false},
      {longText.substr(1), false}, {"200000 + 79 = ?", false},
  };
  for (const auto& [text, held] : cases) {
    EXPECT_EQ(set.contains(text), held)
        << "text of " << text.size() << " bytes: " << text.substr(0, 20);
  }
}

TEST(QuestionSetTest, IsEmptyUntilSomethingComesIn) {
  QuestionSet set;
  EXPECT_FALSE(set.contains(""));
  set.insertAll(QuestionSet::TextArena());
  EXPECT_FALSE(set.contains(""));
  set.insert("");
  EXPECT_TRUE(set.contains(""));
  EXPECT_FALSE(set.contains(std::string("\0", 1)));
}

}  // namespace
