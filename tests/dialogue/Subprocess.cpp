/*
 * Starts a child with its three standard streams on pipes, feeds and drains them from a single
 * poll loop, then reaps the child and records how it ended. runProgram sets up the pipes and
 * forks, pump moves the bytes until both outputs close, and finish waits for the exit or kills.
 * One deadline covers both phases, so time spent in pump is no longer available to finish.
 */
#include "Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace dialogue {

namespace {

// With blocking ends, a large input could stall the parent in write while the child stalls on a
// full output pipe that nobody reads.
void setNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

[[noreturn]] void systemFailure(const char* call) {
  throw std::runtime_error(std::string(call) + ": " + std::strerror(errno));
}

// Moves bytes between the parent's pipe ends and the buffers until both output pipes are
// closed or the deadline has passed. False on timeout.
bool pump(int in, int out, int err, const std::string& input, Outcome& run, std::time_t deadline) {
  std::size_t sent = 0;
  // Closing at once gives a child that reads its input an end of file instead of an endless wait.
  if (input.empty()) {
    close(in);
    in = -1;
  }
  char buffer[4096];
  while (out >= 0 || err >= 0) {
    const std::time_t left = deadline - std::time(nullptr);
    if (left <= 0) {
      for (const int fd : {in, out, err}) {
        if (fd >= 0) {
          close(fd);
        }
      }
      return false;
    }
    // poll ignores negative descriptors, so a closed end keeps its slot and the outputs stay at
    // indexes 1 and 2.
    pollfd fds[] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
    if (poll(fds, 3, static_cast<int>(left * 1000)) < 0 && errno != EINTR) {
      systemFailure("poll");
    }
    // Errors and hang-ups count too: the write then fails and the branch below closes the end.
    if (in >= 0 && fds[0].revents != 0) {
      const ssize_t n = write(in, input.data() + sent, input.size() - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      }
      // A program that stops reading early closes its end; the rest of the input is moot.
      if (sent == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close(in);
        in = -1;
      }
    }
    int* const ends[] = {&out, &err};
    std::string* const sinks[] = {&run.output, &run.errors};
    for (int i = 0; i < 2; ++i) {
      if (*ends[i] < 0 || fds[i + 1].revents == 0) {
        continue;
      }
      // One read takes at most 4096 bytes; poll reports what is left again on the next round.
      const ssize_t n = read(*ends[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        close(*ends[i]);
        *ends[i] = -1;
      }
    }
  }
  if (in >= 0) {
    close(in);
  }
  return true;
}

void finish(pid_t pid, bool inTime, std::time_t deadline, int timeoutSeconds, Outcome& run) {
  int status = 0;
  // A child may close its outputs and keep running, so its exit is polled every 10 ms up to the
  // deadline.
  while (inTime && waitpid(pid, &status, WNOHANG) == 0) {
    if (std::time(nullptr) >= deadline) {
      inTime = false;
      break;
    }
    usleep(10000);
  }
  if (!inTime) {
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait reaps the child and leaves no zombie;
    // run.status stays -1.
    waitpid(pid, &status, 0);
    run.ending = "did not end within " + std::to_string(timeoutSeconds) + " s and was killed";
    return;
  }
  if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.ending = "was killed by signal " + std::to_string(WTERMSIG(status));
  }
}

}  // namespace

Outcome runProgram(const std::vector<std::string>& command, const std::filesystem::path& work,
                   const std::string& input, int timeoutSeconds) {
  if (command.empty()) {
    throw std::runtime_error("no program to run");
  }
  // Input the program leaves unread must not end the test through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  int err[2];
  // Close-on-exec matters when several threads call this: a child forked by another thread would
  // otherwise keep these write ends open and delay the end of file. The copies dup2 makes do not
  // inherit the flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    systemFailure("pipe");
  }
  std::vector<char*> argv;
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  const std::string directory = work.string();

  Outcome run;
  run.start = std::time(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    systemFailure("fork");
  }
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0 || dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 ||
        dup2(err[1], 2) < 0) {
      _exit(126);
    }
    execvp(argv[0], argv.data());
    // execvp returns only on failure, which the parent then sees as exit status 127. _exit skips
    // the parent's exit handlers and buffered output copied by fork.
    _exit(127);
  }
  // While the parent held out[1] or err[1] itself, reading would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  for (const int fd : {in[1], out[0], err[0]}) {
    setNonBlocking(fd);
  }
  // Whole seconds: a start at 100 with a limit of 5 gives 105, and at 103 poll waits at most 2000
  // ms.
  const std::time_t deadline = run.start + timeoutSeconds;
  const bool inTime = pump(in[1], out[0], err[0], input, run, deadline);
  finish(pid, inTime, deadline, timeoutSeconds, run);
  run.end = std::time(nullptr);
  return run;
}

}  // namespace dialogue
