// The question generators: the exact texts and draw orders of each level under scripted draws,
// the common contract over real questions, the random source, and destruction through the base.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Application.h"
#include "HighGenerator.h"
#include "MiddleGenerator.h"
#include "PrimaryGenerator.h"
#include "QuestionGenerator.h"
#include "QuestionGrammar.h"
#include "User.h"
#include "papers/Levels.h"

namespace {

// One expected call of getRand: the range it must ask for and the value it gets back.
struct Draw {
  int min;
  int max;
  int value;
};

// A level generator whose draws come from a script. Every call is checked against the script
// entry at its index, so a wrong range, a missing draw or an extra one fails the running test.
template <typename Level>
class ScriptedGenerator : public Level {
 public:
  explicit ScriptedGenerator(std::vector<Draw> script) : script_(std::move(script)) {}

  int getRand(int min, int max) override {
    const std::size_t index = next_++;
    if (index >= script_.size()) {
      ADD_FAILURE() << "draw " << index << " over [" << min << ", " << max
                    << "] made after the last of " << script_.size() << " scripted draws";
      return min;  // Keeps the generator within its own tables.
    }
    const Draw& expected = script_[index];
    if (expected.min != min || expected.max != max) {
      ADD_FAILURE() << "draw " << index << " asked for [" << min << ", " << max << "], expected ["
                    << expected.min << ", " << expected.max << "]";
    }
    return expected.value;
  }

  // The question for the whole script; fails when the generator left draws of it unmade.
  std::string run() {
    std::string text = this->generateQuestion();
    if (next_ < script_.size()) {
      ADD_FAILURE() << "only " << next_ << " of " << script_.size() << " scripted draws made";
    }
    return text;
  }

 private:
  const std::vector<Draw> script_;
  std::size_t next_ = 0;
};

struct ScriptedCase {
  std::string expected;
  std::vector<Draw> draws;
};

template <typename Level>
void expectScriptedQuestions(const std::vector<ScriptedCase>& cases) {
  for (const ScriptedCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ScriptedGenerator<Level>(c.draws).run(), c.expected);
  }
}

// Shorthands that keep the scripts readable; `over` serves the parenthesis positions, whose
// ranges depend on the draws before them.
Draw over(int min, int max, int value) {
  return {min, max, value};
}
Draw primaryCount(int n) {
  return {2, 5, n};
}
Draw leveledCount(int n) {
  return {1, 5, n};
}
Draw number(int value) {
  return {1, 100, value};
}
Draw op(int index) {
  return {0, 3, index};
}
Draw coin(int value) {
  return {0, 1, value};
}
Draw trig(int index) {
  return {0, 2, index};
}

TEST(ScriptedGeneratorTest, ReportsWrongRangeAndMiscountedDraws) {
  EXPECT_NONFATAL_FAILURE(ScriptedGenerator<PrimaryGenerator>({over(2, 4, 3), coin(0), number(1),
                                                               op(0), number(2), op(0), number(3)})
                              .run(),
                          "draw 0 asked for [2, 5], expected [2, 4]");
  EXPECT_NONFATAL_FAILURE(ScriptedGenerator<MiddleGenerator>({leveledCount(1), number(5)}).run(),
                          "draw 2 over [0, 1] made after the last of 2 scripted draws");
  EXPECT_NONFATAL_FAILURE(
      ScriptedGenerator<HighGenerator>({leveledCount(1), number(5), trig(0), op(0)}).run(),
      "only 3 of 4 scripted draws made");
}

TEST(PrimaryGeneratorTest, WritesScriptedQuestionsDrawingInOrder) {
  expectScriptedQuestions<PrimaryGenerator>({
      // Two operands: the parenthesis draw of 1 is still made but has no effect.
      {"37 + 4 = ?", {primaryCount(2), coin(1), number(37), op(0), number(4)}},
      // rightPos comes from the one-value range [2, 2].
      {"12 * (7 + 30) = ?",
       {primaryCount(3), coin(1), over(0, 1, 1), over(2, 2, 2), number(12), op(2), number(7), op(0),
        number(30)}},
      {"(6 * 15 + 100) = ?",
       {primaryCount(3), coin(1), over(0, 1, 0), over(1, 2, 2), number(6), op(2), number(15), op(0),
        number(100)}},
      {"85 / 3 + 2 - 41 = ?",
       {primaryCount(4), coin(0), number(85), op(3), number(3), op(0), number(2), op(1),
        number(41)}},
      {"7 / 2 = ?", {primaryCount(2), coin(0), number(7), op(3), number(2)}},
      {"5 / (3 - 3) = ?",
       {primaryCount(3), coin(1), over(0, 1, 1), over(2, 2, 2), number(5), op(3), number(3), op(1),
        number(3)}},
      // Five operands: the pair opens in the middle and closes after the last operand.
      {"1 - 2 + (3 * 4 / 5) = ?",
       {primaryCount(5), coin(1), over(0, 3, 2), over(3, 4, 4), number(1), op(1), number(2), op(0),
        number(3), op(2), number(4), op(3), number(5)}},
      {"(100 + 99) * 98 - 97 / 96 = ?",
       {primaryCount(5), coin(1), over(0, 3, 0), over(1, 4, 1), number(100), op(0), number(99),
        op(2), number(98), op(1), number(97), op(3), number(96)}},
      {"9 - 8 * (7 + 6) = ?",
       {primaryCount(4), coin(1), over(0, 2, 2), over(3, 3, 3), number(9), op(1), number(8), op(2),
        number(7), op(0), number(6)}},
  });
}

TEST(MiddleGeneratorTest, WritesScriptedQuestionsDrawingInOrder) {
  expectScriptedQuestions<MiddleGenerator>({
      // A lone operand is decorated without a decision draw.
      {"√57 = ?", {leveledCount(1), number(57), coin(1)}},
      {"57² = ?", {leveledCount(1), number(57), coin(0)}},
      {"√16 + 25² - 7 = ?",
       {leveledCount(3), number(16), coin(1), coin(1), number(25), coin(1), coin(0), number(7),
        coin(0), op(0), op(1)}},
      // No decision came up 1, so the first operand gets the fallback before any operator.
      {"9² / 40 = ?", {leveledCount(2), number(9), coin(0), number(40), coin(0), coin(0), op(3)}},
      {"√100 - 99 + 98 * 97 / 1 = ?",
       {leveledCount(5), number(100), coin(0), number(99), coin(0), number(98), coin(0), number(97),
        coin(0), number(1), coin(0), coin(1), op(1), op(0), op(2), op(3)}},
      // Only the last operand decorated: no fallback draw follows.
      {"3 + 4² = ?", {leveledCount(2), number(3), coin(0), number(4), coin(1), coin(0), op(0)}},
  });
}

TEST(HighGeneratorTest, WritesScriptedQuestionsDrawingInOrder) {
  expectScriptedQuestions<HighGenerator>({
      {"sin30° = ?", {leveledCount(1), number(30), trig(0)}},
      {"cos1° = ?", {leveledCount(1), number(1), trig(1)}},
      {"tan57° = ?", {leveledCount(1), number(57), trig(2)}},
      {"45 + cos60° * tan10° = ?",
       {leveledCount(3), number(45), coin(0), number(60), coin(1), trig(1), number(10), coin(1),
        trig(2), op(0), op(2)}},
      {"tan90° * 3 = ?",
       {leveledCount(2), number(90), coin(0), number(3), coin(0), trig(2), op(2)}},
      {"cos100° - 1 / 2 + 3 = ?",
       {leveledCount(4), number(100), coin(0), number(1), coin(0), number(2), coin(0), number(3),
        coin(0), trig(1), op(1), op(3), op(0)}},
  });
}

// One level for the tests that every generator must pass with its real random source.
struct LevelCase {
  const char* name;
  const char* word;  // the level's word, by which the grammar knows it
  std::function<std::unique_ptr<QuestionGenerator>()> make;
  // Term counts a large sample must show, and texts that some question of it must contain.
  int fewestTerms;
  std::vector<std::string> marks;
};

void PrintTo(const LevelCase& level, std::ostream* os) {
  *os << level.name;
}

// Terms are joined by " op ", so the blanks before " = ?" give the count.
int termCount(const std::string& question) {
  const std::string body = question.substr(0, question.size() - 4);
  const auto blanks = std::count(body.begin(), body.end(), ' ');
  return static_cast<int>(blanks / 2 + 1);
}

class QuestionGeneratorContractTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(QuestionGeneratorContractTest, WritesOnlyWellFormedQuestionsOfEveryShape) {
  const LevelCase& level = GetParam();
  const std::unique_ptr<QuestionGenerator> generator = level.make();
  std::set<int> counts;
  std::set<std::string> marksSeen;
  for (int i = 0; i < 5000; ++i) {
    const std::string question = generator->generateQuestion();
    const std::string fault = question_grammar::violation(level.word, question);
    ASSERT_EQ(fault, "") << question;
    counts.insert(termCount(question));
    for (const std::string& mark : level.marks) {
      if (question.find(mark) != std::string::npos) {
        marksSeen.insert(mark);
      }
    }
  }
  std::set<int> allCounts;
  for (int n = level.fewestTerms; n <= 5; ++n) {
    allCounts.insert(n);
  }
  EXPECT_EQ(counts, allCounts);
  EXPECT_EQ(marksSeen, std::set<std::string>(level.marks.begin(), level.marks.end()));
}

TEST_P(QuestionGeneratorContractTest, TwoGeneratorsMadeInTurnGiveDifferentSequences) {
  const std::unique_ptr<QuestionGenerator> first = GetParam().make();
  const std::unique_ptr<QuestionGenerator> second = GetParam().make();
  std::vector<std::string> a;
  std::vector<std::string> b;
  for (int i = 0; i < 20; ++i) {
    a.push_back(first->generateQuestion());
    b.push_back(second->generateQuestion());
  }
  EXPECT_NE(a, b);
}

template <typename G>
std::unique_ptr<QuestionGenerator> makeGenerator() {
  return std::make_unique<G>();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, QuestionGeneratorContractTest,
    ::testing::Values(LevelCase{"Primary", "小学", makeGenerator<PrimaryGenerator>, 2, {"(", ")"}},
                      LevelCase{"Middle", "初中", makeGenerator<MiddleGenerator>, 1, {"²", "√"}},
                      LevelCase{
                          "High", "高中", makeGenerator<HighGenerator>, 1, {"sin", "cos", "tan"}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// The factory beside createGenerator: every level of the one list has a generator, which writes
// that level's questions; the unknown level has none.
TEST(GeneratorForTest, GivesEveryLevelOfTheListItsOwnGenerator) {
  for (const papers::SchoolLevel& level : papers::kLevels) {
    const std::string word(level.word);
    const std::unique_ptr<QuestionGenerator> generator = generatorFor(gradeOf(word));
    ASSERT_NE(generator, nullptr) << word;
    for (int i = 0; i < 200; ++i) {
      const std::string question = generator->generateQuestion();
      ASSERT_EQ(question_grammar::violation(word, question), "") << word << ": " << question;
    }
  }
  EXPECT_EQ(generatorFor(Unknown), nullptr);
}

TEST(QuestionGeneratorRandTest, ReturnsTheOnlyValueOfASingleValueRange) {
  PrimaryGenerator generator;
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(generator.getRand(5, 5), 5);
  }
}

TEST(QuestionGeneratorRandTest, CoversBothBoundsAndNothingOutside) {
  HighGenerator generator;
  int lowest = 101;
  int highest = 0;
  for (int i = 0; i < 20000; ++i) {
    const int value = generator.getRand(1, 100);
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 100);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 100);
}

TEST(QuestionGeneratorLifetimeTest, IsAnAbstractNonCopyableBaseWithVirtualDestructor) {
  EXPECT_TRUE(std::is_abstract<QuestionGenerator>::value);
  EXPECT_TRUE(std::has_virtual_destructor<QuestionGenerator>::value);
  EXPECT_FALSE(std::is_copy_constructible<MiddleGenerator>::value);
  EXPECT_FALSE(std::is_copy_assignable<MiddleGenerator>::value);
}

// Records its own destruction, to show which destructor a base-class pointer runs.
class RecordingMiddleGenerator : public MiddleGenerator {
 public:
  explicit RecordingMiddleGenerator(bool* destroyed) : destroyed_(destroyed) {}
  ~RecordingMiddleGenerator() override { *destroyed_ = true; }

 private:
  bool* const destroyed_;
};

TEST(QuestionGeneratorLifetimeTest, DestroyingThroughTheBaseRunsTheDerivedDestructor) {
  bool destroyed = false;
  std::unique_ptr<QuestionGenerator> generator =
      std::make_unique<RecordingMiddleGenerator>(&destroyed);
  EXPECT_EQ(question_grammar::violation("初中", generator->generateQuestion()), "");
  generator.reset();
  EXPECT_TRUE(destroyed);
}

}  // namespace
