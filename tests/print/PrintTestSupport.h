#ifndef MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_
#define MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_

// The toolkit as the tests of mathpaper-print use it: a scratch directory of the test's own and
// commands run in it as child processes, with no shell between.

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileUtil.h"
#include "ScratchTree.h"

namespace print_test {

using test_support::ProcessOutcome;
using test_support::ProcessRequest;
using test_support::readFile;
using test_support::ScratchTree;
using test_support::writeFile;

// A level's generator drawing from a seeded engine, so that its papers are the same every run.
// The draw is the engine's output reduced to the range, the same with every standard library.
template <class Generator>
class Seeded : public Generator {
 public:
  explicit Seeded(std::uint32_t seed) : engine_(seed) {}
  int getRand(int min, int max) override {
    return min + static_cast<int>(engine_() % static_cast<std::uint32_t>(max - min + 1));
  }

 private:
  std::mt19937 engine_;
};

// √from + √(from + 1) + … + √to, or the same roots the other way round.
inline std::string rootSum(int from, int to, bool reversed) {
  std::vector<std::string> terms;
  for (int n = from; n <= to; ++n) {
    terms.push_back("√" + std::to_string(n));
  }
  if (reversed) {
    std::reverse(terms.begin(), terms.end());
  }
  std::string sum;
  for (const std::string& term : terms) {
    if (!sum.empty()) {
      sum += " + ";
    }
    sum += term;
  }
  return sum;
}

// √(1 + √2) + √(1 + √3) + ... + √(1 + √to), or the other way round.
inline std::string nestedRootSum(int to, bool reversed) {
  std::string sum;
  for (int n = 2; n <= to; ++n) {
    const std::string term = "√(1 + √" + std::to_string(reversed ? to + 2 - n : n) + ")";
    sum += sum.empty() ? term : " + " + term;
  }
  return sum;
}

// A question (without " = ?") that is 0 but far beyond the budget of one question: 15 roots of
// irrational numbers summed in one order minus them in the other, a value whose root bound
// asks for far more precision than a question may take.
inline std::string undecidableQuestion() {
  return nestedRootSum(16, false) + " - (" + nestedRootSum(16, true) + ")";
}

// A fresh empty scratch directory for one test; the root is the directory the commands run in.
inline ScratchTree scratch() {
  return ScratchTree(ScratchTree::Layout::kEmpty, "mathpaper-print-");
}

// Runs `command` in `dir` with an empty standard input; killed after `timeoutSeconds`.
inline ProcessOutcome run(const ScratchTree& dir, const std::vector<std::string>& command,
                          int timeoutSeconds = 120) {
  return test_support::runProcess(command, dir.root(), "", timeoutSeconds);
}

// The words of `text` between its spaces, as a command line of a test; none for an empty text.
inline std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    out.push_back(word);
  }
  return out;
}

// Runs `commands` in `dir` one after another while each exits with 0: the outcome of the last
// one run.
inline ProcessOutcome runEach(const ScratchTree& dir,
                              const std::vector<std::vector<std::string>>& commands) {
  ProcessOutcome outcome;
  for (const std::vector<std::string>& command : commands) {
    outcome = run(dir, command);
    if (outcome.status != 0) {
      break;
    }
  }
  return outcome;
}

}  // namespace print_test

#endif  // MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_
