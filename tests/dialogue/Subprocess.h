#ifndef MATHPAPER_TESTS_DIALOGUE_SUBPROCESS_H_
#define MATHPAPER_TESTS_DIALOGUE_SUBPROCESS_H_

// Runs the program under test as a child process: typed input on its standard input, both
// output streams captured, and a deadline after which it is killed.

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace dialogue {

// How one run ended.
struct Outcome {
  std::string output;
  std::string errors;
  std::string ending;  // how the process ended when it did not simply exit, else empty
  int status = -1;     // the exit status, when it exited
  std::time_t start = 0;
  std::time_t end = 0;
};

// Runs `command` (its first word looked up on PATH when it holds no "/") in `work`, writes
// `input` to its standard input and then closes it, and collects both outputs until it ends.
// Killed after `timeoutSeconds`. Throws std::runtime_error when it cannot be started.
Outcome runProgram(const std::vector<std::string>& command, const std::filesystem::path& work,
                   const std::string& input, int timeoutSeconds);

}  // namespace dialogue

#endif  // MATHPAPER_TESTS_DIALOGUE_SUBPROCESS_H_
