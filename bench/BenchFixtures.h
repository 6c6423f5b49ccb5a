#ifndef MATHPAPER_BENCH_BENCHFIXTURES_H_
#define MATHPAPER_BENCH_BENCHFIXTURES_H_

// Scratch directories and paper files for the benchmarks. Every fixture is made from the real
// generators and written in the program's own paper file format, so that a load reads exactly
// what a teacher's account would hold after that many papers.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileUtil.h"
#include "QuestionGenerator.h"
#include "ScratchTree.h"
#include "User.h"

namespace bench {

// The account every fixture belongs to; its directory name is the same text.
extern const char* const kAccount;

// root/paper/<kAccount>, the account directory below `root`, made together with root/work,
// the working directory the program expects, where they are missing. Returns it.
std::filesystem::path makeAccountDirectory(const std::filesystem::path& root);

// A fresh scratch tree (removed with everything in it when it goes) with work/ and the account
// directory made in it.
std::unique_ptr<test_support::ScratchTree> makeAccountTree();

// The account directory of `tree`.
std::filesystem::path accountDirectory(const test_support::ScratchTree& tree);

// Makes a directory the working directory for the object's lifetime.
using WorkingDirectory = test_support::ScopedWorkingDirectory;

// The level of the English name "primary", "middle" or "high" (papers/Levels.h); throws
// std::invalid_argument for any other word.
Grade gradeFromName(const std::string& name);
std::string gradeName(Grade grade);
// The level of the number `number` (a benchmark's argument); throws std::invalid_argument when
// no level has it.
Grade gradeAt(std::int64_t number);
// The numbers of all levels, the arguments of a benchmark run at each.
std::vector<std::int64_t> levelNumbers();
// The program's own generator of `grade`; throws std::invalid_argument for Unknown.
std::unique_ptr<QuestionGenerator> makeGenerator(Grade grade);

// `count` questions of `generator`, none equal to another, each passing `accept`. A question
// that repeats one already taken is drawn again, up to 1000 times, as a teacher's papers would
// avoid it; after that the repeat is taken, so the list always has `count` entries.
std::vector<std::string> distinctQuestions(
    QuestionGenerator& generator, std::size_t count,
    const std::function<bool(const std::string&)>& accept = nullptr);

// True for a question of a single term, such as "7² = ?" or "√7 = ?".
bool isSingleTerm(const std::string& question);

// Every single-term middle question ("N² = ?" and "√N = ?" for N from 1 to 100), then `others`
// distinct middle questions of two or more terms.
std::vector<std::string> saturatedMiddleQuestions(std::size_t others);

// Writes `questions` into `directory` as paper files of `perPaper` questions (the last file
// may be shorter) in the program's own paper text, each named by a distinct time stamp of the
// year 2020, so that no paper the program writes now can take one of those names.
void writePapers(const std::filesystem::path& directory, const std::vector<std::string>& questions,
                 std::size_t perPaper);

// Writes the history of `papers` papers of `perPaper` distinct questions of `grade`, and
// returns the number of bytes of question text in it (without numbers, full stops and line
// ends).
std::size_t writeHistory(const std::filesystem::path& directory, Grade grade, std::size_t papers,
                         std::size_t perPaper);

}  // namespace bench

#endif  // MATHPAPER_BENCH_BENCHFIXTURES_H_
