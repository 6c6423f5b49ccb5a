#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/Process.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares no header

namespace platform {
namespace {

Status failure(int error) {
  return Status::fromErrorCode(std::error_code(error, std::system_category()));
}

// posix_spawn's attributes and file actions, destroyed with the object.
class Spawning {
 public:
  Spawning() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~Spawning() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  Spawning(const Spawning&) = delete;
  Spawning& operator=(const Spawning&) = delete;

  // A process group of its own, so that the deadline ends all it started, every signal at its
  // default and none blocked, whatever this program holds, and the three streams on /dev/null.
  int prepare() {
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    int failed = posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    failed = failed != 0 ? failed : posix_spawnattr_setpgroup(&attributes_, 0);
    failed = failed != 0 ? failed : posix_spawnattr_setsigdefault(&attributes_, &all);
    failed = failed != 0 ? failed : posix_spawnattr_setsigmask(&attributes_, &none);
    failed = failed != 0 ? failed
                         : posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    for (const int stream : {1, 2}) {
      failed = failed != 0
                   ? failed
                   : posix_spawn_file_actions_addopen(&actions_, stream, "/dev/null", O_WRONLY, 0);
    }
    return failed;
  }

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
};

ProgramOutcome notStarted(int error) {
  ProgramOutcome outcome;
  outcome.reason = failure(error);
  return outcome;
}

// How `status`, as waitpid reports it, ended the program.
ProgramOutcome endedAs(int status) {
  ProgramOutcome outcome;
  if (WIFEXITED(status)) {
    outcome.ending = ProgramOutcome::Ending::kExited;
    outcome.code = WEXITSTATUS(status);
  } else {
    outcome.ending = ProgramOutcome::Ending::kSignalled;
    outcome.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return outcome;
}

}  // namespace

ProgramOutcome runProgram(const ProgramRun& run) {
  Spawning spawning;
  const int prepared = spawning.prepare();
  if (prepared != 0) {
    return notStarted(prepared);
  }
  std::string program = run.program.string();
  std::vector<std::string> words = {program};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv(words.size() + 1, nullptr);  // ending in a null pointer
  std::transform(words.begin(), words.end(), argv.begin(),
                 [](std::string& word) { return word.data(); });
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), spawning.actions(),
                                  spawning.attributes(), argv.data(), environ);
  if (spawned != 0) {
    return notStarted(spawned);
  }
  const auto deadline = std::chrono::steady_clock::now() + run.deadline;
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      return endedAs(status);
    }
    if (ended < 0 && errno != EINTR) {
      // Not ours to wait for any more: nothing is known of how it ended.
      ProgramOutcome lost;
      lost.ending = ProgramOutcome::Ending::kSignalled;
      return lost;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      ProgramOutcome late;
      late.ending = ProgramOutcome::Ending::kPastDeadline;
      return late;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace platform
