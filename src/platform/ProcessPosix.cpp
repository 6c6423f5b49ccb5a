#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Interrupt.h"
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

// This program's environment, with TMPDIR naming `temporaryFolder` where that is not empty.
class Environment {
 public:
  explicit Environment(const std::filesystem::path& temporaryFolder) {
    const std::string variable = "TMPDIR=";
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (temporaryFolder.empty() || std::string(*entry).rfind(variable, 0) != 0) {
        pointers_.push_back(*entry);
      }
    }
    if (!temporaryFolder.empty()) {
      temporary_ = variable + temporaryFolder.string();
      pointers_.push_back(temporary_.data());
    }
    pointers_.push_back(nullptr);
  }

  char* const* entries() const { return pointers_.data(); }

 private:
  std::string temporary_;
  std::vector<char*> pointers_;
};

// Reaps `child` if it has ended; true once it has (or is no child of this program's any more).
bool reaped(pid_t child, int& status) {
  const pid_t ended = waitpid(child, &status, WNOHANG);
  return ended == child || (ended < 0 && errno != EINTR);
}

// Kills every process left in the group that `leader`, reaped already, led, and returns once the
// group is gone, or after a second: a process that nobody reaps stays in it as a zombie, whose
// end is all there is to wait for.
void killGroup(pid_t leader) {
  if (kill(-leader, SIGKILL) != 0) {
    return;  // nothing left
  }
  for (int tries = 0; tries < 50 && kill(-leader, 0) == 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Ends the process group of `child`, which it leads: asked first, so that a browser can shut its
// own processes down, and killed after the grace, every process still in the group with it,
// wherever its parent went. Returns once `child` is reaped.
void endGroup(pid_t child, std::chrono::milliseconds grace) {
  kill(-child, SIGTERM);
  const auto killAt = std::chrono::steady_clock::now() + grace;
  int status = 0;
  bool gone = reaped(child, status);
  while (!gone && std::chrono::steady_clock::now() < killAt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gone = reaped(child, status);
  }
  // Also once the leader has gone: the processes it started may linger in the group.
  kill(-child, SIGKILL);
  while (!gone && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  killGroup(child);
}

ProgramOutcome endedBy(ProgramOutcome::Ending ending) {
  ProgramOutcome outcome;
  outcome.ending = ending;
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
  // Watched from before the start: an interruption that comes at any moment of the run ends
  // the child too.
  const InterruptionWatch watch;
  pid_t child = 0;
  const Environment environment(run.temporaryFolder);
  const int spawned = posix_spawn(&child, program.c_str(), spawning.actions(),
                                  spawning.attributes(), argv.data(), environment.entries());
  if (spawned != 0) {
    return notStarted(spawned);
  }
  // A deadline of any length, up to a week, which is for ever to a browser's print.
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::min<std::chrono::milliseconds>(run.deadline, std::chrono::hours(24 * 7));
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      // What it started and left in its group goes with it: at once, as ended processes are
      // all a browser that ends by itself leaves there.
      kill(-child, SIGKILL);
      return endedAs(status);
    }
    if (ended < 0 && errno != EINTR) {
      // Not ours to wait for any more: nothing is known of how it ended.
      return endedBy(ProgramOutcome::Ending::kSignalled);
    }
    if (watch.came()) {
      endGroup(child, run.grace);
      return endedBy(ProgramOutcome::Ending::kInterrupted);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      endGroup(child, run.grace);
      return endedBy(ProgramOutcome::Ending::kPastDeadline);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace platform
