#ifndef MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_
#define MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_

// The toolkit as the tests of mathpaper-print use it: a scratch directory of the test's own and
// commands run in it as child processes, with no shell between.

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
