/*
 * Builds the data the benchmarks run on: account directories, generated questions and the paper
 * files holding them. Questions flow one way: makeGenerator supplies a generator,
 * distinctQuestions draws from it, and writePapers cuts the list into stamped files; writeHistory
 * runs that whole chain for one level. The level helpers translate between names, numbers and
 * Grade values through the papers::kLevels table. Bad level names or numbers end in
 * std::invalid_argument, which callers must be ready to catch.
 */
#include "BenchFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <stdexcept>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "Application.h"
#include "PaperManager.h"
#include "TimeStamp.h"
#include "papers/Levels.h"
#include "papers/PaperLines.h"
#include "platform/Env.h"

namespace fs = std::filesystem;

namespace bench {

const char* const kAccount = "tom";

namespace {

// The time stamp of paper `index`: one paper a minute from the start of 2020, in UTC so the
// names do not depend on the machine's zone.
std::string fixtureStamp(std::size_t index) {
  const std::time_t start = 1577836800;  // 2020-01-01 00:00:00 UTC
  // Index 90 gives 01:30:00 on the first day. The stamps stay within 2020 for indexes below
  // 527,040, the minutes of that leap year.
  const std::time_t when = start + static_cast<std::time_t>(index) * 60;
  std::tm parts{};
  gmtime_r(&when, &parts);
  return test_support::stampText(parts);
}

// The levels' English names as a message offers them: "primary, middle or high".
std::string levelNameChoices() {
  std::string choices;
  for (std::size_t number = 0; number < papers::kLevelCount; ++number) {
    if (number > 0) {
      // The last name gets " or " before it and the ones between get a comma, hence the look ahead
      // by one.
      choices += number + 1 == papers::kLevelCount ? " or " : ", ";
    }
    choices += papers::kLevels[number].name;
  }
  return choices;
}

}  // namespace

fs::path makeAccountDirectory(const fs::path& root) {
  fs::create_directories(root / "work");
  fs::path account = root / "paper" / kAccount;
  fs::create_directories(account);
  return account;
}

std::unique_ptr<test_support::ScratchTree> makeAccountTree() {
  auto tree = std::make_unique<test_support::ScratchTree>(test_support::ScratchTree::Layout::kWork,
                                                          "mathpaper-bench-");
  // The returned path is dropped here; accountDirectory rebuilds it from tree.paper(), so both
  // must name the same place.
  makeAccountDirectory(tree->root());
  return tree;
}

fs::path accountDirectory(const test_support::ScratchTree& tree) {
  return tree.paper() / kAccount;
}

Grade gradeFromName(const std::string& name) {
  const auto* const level =
      std::find_if(papers::kLevels.begin(), papers::kLevels.end(),
                   [&name](const papers::SchoolLevel& each) { return name == each.name; });
  if (level != papers::kLevels.end()) {
    return gradeOf(std::string(level->word));
  }
  throw std::invalid_argument("unknown level " + name + " (" + levelNameChoices() + ")");
}

std::string gradeName(Grade grade) {
  // The enumerator serves directly as an index into kLevels, so the order of the table has to
  // match the values of Grade.
  const auto number = static_cast<std::size_t>(grade);
  return number < papers::kLevelCount ? std::string(papers::kLevels[number].name) : "unknown";
}

Grade gradeAt(std::int64_t number) {
  if (number < 0 || static_cast<std::size_t>(number) >= papers::kLevelCount) {
    throw std::invalid_argument("no level has the number " + std::to_string(number));
  }
  return gradeOf(std::string(papers::kLevels[static_cast<std::size_t>(number)].word));
}

std::vector<std::int64_t> levelNumbers() {
  std::vector<std::int64_t> numbers(papers::kLevelCount);
  std::iota(numbers.begin(), numbers.end(), std::int64_t{0});
  return numbers;
}

std::unique_ptr<QuestionGenerator> makeGenerator(Grade grade) {
  std::unique_ptr<QuestionGenerator> generator = generatorFor(grade);
  if (!generator) {
    throw std::invalid_argument("no generator for the unknown level");
  }
  return generator;
}

// Only repeats count towards the 1000 attempts. Candidates that `accept` turns down are redrawn
// without limit, so `accept` must let through something the generator can produce.
std::vector<std::string> distinctQuestions(QuestionGenerator& generator, std::size_t count,
                                           const std::function<bool(const std::string&)>& accept) {
  std::vector<std::string> questions;
  std::unordered_set<std::string> taken;
  questions.reserve(count);
  taken.reserve(count);
  while (questions.size() < count) {
    std::string question;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
      // An empty `accept` takes every question; calling it unchecked would throw
      // std::bad_function_call.
      do {
        question = generator.generateQuestion();
      } while (accept && !accept(question));
      if (taken.count(question) == 0) {
        break;
      }
    }
    // The copy into `taken` has to come before the move, which leaves `question` unspecified.
    taken.insert(question);
    questions.push_back(std::move(question));
  }
  return questions;
}

// Positions are in bytes: "7² = ?" has 7, its first blank is at 3, and 3 + 4 = 7. In "1 + 2 = ?"
// the first blank is at 1, and 5 is not 9.
bool isSingleTerm(const std::string& question) {
  // Terms are joined by " op ", so a lone term is followed by the only blanks, those of " = ?".
  return question.find(' ') + 4 == question.size();
}

std::vector<std::string> saturatedMiddleQuestions(std::size_t others) {
  std::vector<std::string> questions;
  for (int n = 1; n <= 100; ++n) {
    questions.push_back(std::to_string(n) + "² = ?");
    questions.push_back("√" + std::to_string(n) + " = ?");
  }
  const std::unique_ptr<QuestionGenerator> generator = makeGenerator(Middle);
  // distinctQuestions knows nothing of the 200 questions already listed, so the filter is what
  // keeps them from being drawn again.
  std::vector<std::string> rest = distinctQuestions(
      *generator, others, [](const std::string& question) { return !isSingleTerm(question); });
  questions.insert(questions.end(), std::make_move_iterator(rest.begin()),
                   std::make_move_iterator(rest.end()));
  return questions;
}

void writePapers(const fs::path& directory, const std::vector<std::string>& questions,
                 std::size_t perPaper) {
  fs::create_directories(directory);
  std::size_t paper = 0;
  // `perPaper` must be above zero or `begin` never advances. With 65 questions and 30 per paper,
  // the files start at 0, 30 and 60, and the last holds 5.
  for (std::size_t begin = 0; begin < questions.size(); begin += perPaper, ++paper) {
    const std::size_t end = std::min(begin + perPaper, questions.size());
    const std::vector<std::string> part(questions.begin() + static_cast<std::ptrdiff_t>(begin),
                                        questions.begin() + static_cast<std::ptrdiff_t>(end));
    // Stamps restart at index 0 on each call, so a second call for the same directory uses the
    // same names again.
    test_support::writeFile(directory / (fixtureStamp(paper) + ".txt"),
                            papers::paperFileContent(part, platform::textLineEnd()));
  }
}

std::size_t writeHistory(const fs::path& directory, Grade grade, std::size_t papers,
                         std::size_t perPaper) {
  const std::unique_ptr<QuestionGenerator> generator = makeGenerator(grade);
  const std::vector<std::string> questions = distinctQuestions(*generator, papers * perPaper);
  writePapers(directory, questions, perPaper);
  // The sum counts bytes, not characters: "√7 = ?" adds 8, as the root sign takes three in UTF-8.
  return std::accumulate(
      questions.begin(), questions.end(), std::size_t{0},
      [](std::size_t bytes, const std::string& question) { return bytes + question.size(); });
}

}  // namespace bench
