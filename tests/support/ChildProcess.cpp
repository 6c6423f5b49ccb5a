/*
 * Starts a program with fork and exec, feeds it input, collects what it prints and ends it at a
 * deadline. The constructor opens three pipes, prepares words and environment, and forks; the
 * child side goes through becomeChild() to the exec, while the parent keeps one end of each pipe.
 * wait() then passes those ends to pump(), which runs a poll loop over them, and finish() reaps
 * the child and fills in the outcome. One deadline, set just before the fork, governs both steps,
 * and the destructor kills and reaps a child that wait() was not called for.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to be called right after the call that failed.
[[noreturn]] void systemFailure(const std::string& call) {
  throw std::runtime_error(call + ": " + std::strerror(errno));
}

void setNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Setting the descriptor to -1 makes a second call harmless and lets poll() skip the entry, since
// it ignores negative descriptors.
void closeIfOpen(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

// The child's environment: this process's, with `overrides` ("NAME=value") put in place.
std::vector<std::string> childEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  for (const std::string& entry : overrides) {
    // The name keeps its "=", so "PATH=/x" removes "PATH=..." but not "PATHEXT=...". A name given
    // twice ends up with its last value.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&name](const std::string& old) { return old.rfind(name, 0) == 0; }),
        entries.end());
    entries.push_back(entry);
  }
  return entries;
}

// Builds the null-terminated array that execvpe() expects. The pointers lead into `words`, which
// must therefore outlive the result and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> out(words.size() + 1, nullptr);
  std::transform(words.begin(), words.end(), out.begin(),
                 [](std::string& word) { return word.data(); });
  return out;
}

// Moves bytes between the parent's pipe ends and the buffers until every output pipe is
// closed or the deadline has passed. False on timeout.
bool pump(int in, int out, int err, const std::string& input, ProcessOutcome& run,
          Clock::time_point deadline) {
  std::size_t sent = 0;
  if (input.empty()) {
    closeIfOpen(in);
  }
  std::array<char, 4096> buffer{};
  while (out >= 0 || err >= 0) {
    // The cast drops fractions, so less than one millisecond left counts as timed out.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      closeIfOpen(in);
      closeIfOpen(out);
      closeIfOpen(err);
      return false;
    }
    // A fresh array on each turn starts with every revents at 0. An interrupted poll() thus leads
    // to no read or write, just another turn with the remaining time worked out anew.
    std::array<pollfd, 3> fds = {{{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) {
      systemFailure("poll");
    }
    // Any event counts, not just POLLOUT: when the reader has gone, poll() reports an error and
    // the write that follows fails, which closes this end.
    if (in >= 0 && fds[0].revents != 0) {
      const ssize_t n = write(in, input.data() + sent, input.size() - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      }
      // A program that stops reading early closes its end; the rest of the input is moot.
      if (sent == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        closeIfOpen(in);
      }
    }
    // Output i belongs to fds[i + 1], because slot 0 is the child's input.
    const std::array<int*, 2> outputs = {&out, &err};
    const std::array<std::string*, 2> sinks = {&run.output, &run.errors};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      int& end = *outputs[i];
      if (end < 0 || fds[i + 1].revents == 0) {
        continue;
      }
      // A hang-up also arrives here as an event; read() first hands over what is still in the pipe
      // and then returns 0, which closes the end.
      const ssize_t n = read(end, buffer.data(), buffer.size());
      if (n > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        closeIfOpen(end);
      }
    }
  }
  closeIfOpen(in);
  return true;
}

// Waits for the child, killing it once the deadline has passed, and records how it ended.
void finish(pid_t pid, bool inTime, Clock::time_point deadline, int timeoutSeconds,
            ProcessOutcome& run) {
  int status = 0;
  // Closed outputs do not mean that the child has ended, so it is asked for every 10 ms until the
  // deadline. When pump() has timed out already, the loop is skipped.
  while (inTime && waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      inTime = false;
      break;
    }
    usleep(10000);
  }
  if (!inTime) {
    // The child has not been reaped yet, so its process id cannot have passed to another process.
    // The blocking waitpid() then leaves no zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    // On a timeout `status` stays -1 and `signal` stays 0, although SIGKILL ended the child;
    // `ending` alone tells of it.
    run.ending = "did not end within " + std::to_string(timeoutSeconds) + " s and was killed";
    return;
  }
  if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
    run.ending = "was killed by signal " + std::to_string(run.signal);
  }
}

// Opens `path` onto `fd` with `flags`; false when it cannot.
bool redirect(const std::string& path, int flags, int& fd) {
  // Without a path `fd` keeps the pipe end it came with.
  if (path.empty()) {
    return true;
  }
  fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  return fd >= 0;
}

// In the child, between fork and exec: only async-signal-safe calls, then exec or _exit.
[[noreturn]] void becomeChild(const std::string& directory, std::array<int, 3> fds,
                              const std::string& inputFile, const std::string& outputFile,
                              char** argv, char** envp) {
  // The signal mask survives both fork and exec, so a signal blocked in the parent would stay
  // blocked in the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Every disposition back to its default, as a login shell would start a program: an ignored
  // one survives exec otherwise. The few that cannot be changed are left as they are.
  for (int s = 1; s < NSIG; ++s) {
    signal(s, SIG_DFL);
  }
  // The directory changes first, so that relative file paths are resolved inside it.
  if (chdir(directory.c_str()) != 0 || !redirect(inputFile, O_RDONLY, fds[0]) ||
      !redirect(outputFile, O_WRONLY | O_CREAT | O_TRUNC, fds[1])) {
    _exit(126);
  }
  for (int target = 0; target < 3; ++target) {
    if (dup2(fds.at(target), target) < 0) {
      _exit(126);
    }
  }
  // Reached past this line only when the exec failed: 127 then stands for a program that could not
  // be run, 126 for a failed setup before it.
  execvpe(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const ProcessRequest& request)
    : input_(request.inputFile.empty() ? request.input : std::string()),
      timeoutSeconds_(request.timeoutSeconds) {
  if (request.command.empty()) {
    throw std::runtime_error("no program to run");
  }
  // Input the program leaves unread must not end the test through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  if (pipe2(in.data(), O_CLOEXEC) != 0 || pipe2(out.data(), O_CLOEXEC) != 0 ||
      pipe2(err.data(), O_CLOEXEC) != 0) {
    systemFailure("pipe");
  }
  // All strings and arrays are made before the fork, since allocating memory is not
  // async-signal-safe in the child.
  std::vector<std::string> words = request.command;
  std::vector<std::string> environment = childEnvironment(request.environment);
  std::vector<char*> argv = pointers(words);
  std::vector<char*> envp = pointers(environment);
  const std::string directory = request.directory.string();
  const std::string inputFile = request.inputFile.string();
  const std::string outputFile = request.outputFile.string();

  run_.start = std::time(nullptr);
  deadline_ = Clock::now() + std::chrono::seconds(request.timeoutSeconds);
  pid_ = fork();
  if (pid_ < 0) {
    systemFailure("fork");
  }
  if (pid_ == 0) {
    becomeChild(directory, {in[0], out[1], err[1]}, inputFile, outputFile, argv.data(),
                envp.data());
  }
  // The parent must drop its copies of the child's ends. While it held a write end open, read()
  // would never report the end of the output and pump() would run until the deadline.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  // A blocking write of long input could hang while the child itself waits for its full output
  // pipe to be emptied.
  for (const int fd : {in_, out_, err_}) {
    setNonBlocking(fd);
  }
}

ChildProcess::~ChildProcess() {
  if (waited_) {
    return;
  }
  closeIfOpen(in_);
  closeIfOpen(out_);
  closeIfOpen(err_);
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

ProcessOutcome ChildProcess::wait() {
  if (waited_) {
    throw std::logic_error("a child process is waited for once");
  }
  waited_ = true;
  // pump() closes every end it is given.
  const bool inTime = pump(in_, out_, err_, input_, run_, deadline_);
  // pump() takes the descriptors by value, so the members still hold the closed numbers until they
  // are reset here.
  in_ = out_ = err_ = -1;
  finish(pid_, inTime, deadline_, timeoutSeconds_, run_);
  run_.end = std::time(nullptr);
  return run_;
}

ProcessOutcome runProcess(const ProcessRequest& request) {
  return ChildProcess(request).wait();
}

ProcessOutcome runProcess(const std::vector<std::string>& command,
                          const std::filesystem::path& directory, const std::string& input,
                          int timeoutSeconds) {
  ProcessRequest request;
  request.command = command;
  request.directory = directory;
  request.input = input;
  request.timeoutSeconds = timeoutSeconds;
  return runProcess(request);
}

std::filesystem::path findOnPath(const std::string& name) {
  const char* const path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    // An empty PATH element, as in "/bin::/usr/bin", means the current directory.
    std::filesystem::path candidate =
        std::filesystem::path(directory.empty() ? "." : directory) / name;
    // Directories usually pass the X_OK test too, hence the second check.
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
      return candidate;
    }
  }
  return {};
}

}  // namespace test_support
