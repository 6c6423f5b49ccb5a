#ifndef MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_
#define MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_

// The toolkit as the tests of mathpaper-print use it: a scratch directory of the test's own and
// commands run in it as child processes, with no shell between.

#include <algorithm>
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

// A question (without " = ?") that is 0 but far beyond the budget of one question: 31 roots
// summed in one order, raised to the 64th power, minus them in the other order so raised.
inline std::string undecidableQuestion() {
  return "(" + rootSum(2, 32, false) + ")²²²²²² - (" + rootSum(2, 32, true) + ")²²²²²²";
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
