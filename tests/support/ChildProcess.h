#ifndef MATHPAPER_TESTS_CHILDPROCESS_H_
#define MATHPAPER_TESTS_CHILDPROCESS_H_

// The one way the tests run a child process: its words handed over as they are, with no shell
// between, typed input on its standard input, both output streams captured, and a deadline
// after which it is killed. POSIX only; the host build alone compiles it.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// What to run, where and how.
struct ProcessRequest {
  // The program and its arguments; the first word is looked up on PATH when it holds no "/".
  std::vector<std::string> command;
  // The child's working directory.
  std::filesystem::path directory = ".";
  // Written to the child's standard input, which is then closed.
  std::string input;
  // When not empty, the child reads its standard input from this file instead (`input` unused);
  // a relative path starts in `directory`.
  std::filesystem::path inputFile;
  // "NAME=value" entries set in the child on top of this process's environment.
  std::vector<std::string> environment;
  // When not empty, the child's standard output goes to this file (made or truncated) instead
  // of being captured; a relative path starts in `directory`.
  std::filesystem::path outputFile;
  // Seconds after which the child is killed.
  int timeoutSeconds = 60;
};

// How one run ended.
struct ProcessOutcome {
  std::string output;  // the standard output, unless it went to a file
  std::string errors;  // the standard error
  std::string ending;  // how the process ended when it did not simply exit, else empty
  int status = -1;     // the exit status, when it exited
  int signal = 0;      // the signal that ended it, when one did
  std::time_t start = 0;
  std::time_t end = 0;
};

// One child process, started at once with the signals a shell would give it (none ignored,
// none blocked). For a test that acts on the child while it runs; runProcess() runs one whole.
class ChildProcess {
 public:
  // Starts `request`; throws std::runtime_error when it cannot be started.
  explicit ChildProcess(const ProcessRequest& request);
  // Kills and reaps the child when wait() was not called.
  ~ChildProcess();

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The child's process id.
  int pid() const { return pid_; }

  // Feeds the input, collects both outputs until the child ends, killing it at the deadline,
  // and reaps it. Call it once.
  ProcessOutcome wait();

 private:
  std::string input_;
  int timeoutSeconds_;
  ProcessOutcome run_;
  std::chrono::steady_clock::time_point deadline_;
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool waited_ = false;
};

// Runs `request` to its end or its deadline. Throws std::runtime_error when it cannot be started
// (a program that is not found exits with status 127, as under a shell).
ProcessOutcome runProcess(const ProcessRequest& request);

// Runs `command` in `directory` with `input`, killed after `timeoutSeconds`.
ProcessOutcome runProcess(const std::vector<std::string>& command,
                          const std::filesystem::path& directory, const std::string& input,
                          int timeoutSeconds);

// The path of the executable `name` on PATH; empty when there is none.
std::filesystem::path findOnPath(const std::string& name);

}  // namespace test_support

#endif  // MATHPAPER_TESTS_CHILDPROCESS_H_
