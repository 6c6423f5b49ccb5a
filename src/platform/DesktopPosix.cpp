#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/Desktop.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares no header

namespace platform {
namespace {

// How long the opener is waited for. xdg-open hands the page to the desktop and ends at once;
// where there is no desktop it may run a browser itself, and end only when the browser does.
constexpr auto kMostOpenerWait = std::chrono::seconds(5);
// The most of the opener's output that is read back: a message quotes its last line.
constexpr off_t kMostOutputBytes = 4096;

// A file of this program's alone for the opener's standard output and error, which so never
// reach the terminal: created in the temporary folder and unlinked at once, so that it is gone
// with the last process that holds it, whatever the opener starts and leaves running. The null
// device where no such file can be made.
class OpenerOutput {
 public:
  OpenerOutput() {
    const char* const folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/mathpaper-open-XXXXXX";
    fd_ = mkstemp(name.data());
    if (fd_ >= 0) {
      unlink(name.c_str());
    } else {
      fd_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
  }
  ~OpenerOutput() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  OpenerOutput(const OpenerOutput&) = delete;
  OpenerOutput& operator=(const OpenerOutput&) = delete;

  int fd() const { return fd_; }

  // The last line that is not blank of what was written, without control characters, or empty.
  std::string lastLine() const {
    struct stat about {};
    if (fd_ < 0 || fstat(fd_, &about) != 0 || !S_ISREG(about.st_mode)) {
      return "";
    }
    const off_t from = about.st_size > kMostOutputBytes ? about.st_size - kMostOutputBytes : 0;
    std::string text(static_cast<std::size_t>(about.st_size - from), '\0');
    const ssize_t got = pread(fd_, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
      text.pop_back();
    }
    const auto start = text.find_last_of("\r\n");
    std::string line = start == std::string::npos ? text : text.substr(start + 1);
    line.erase(std::remove_if(line.begin(), line.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
               line.end());
    return line;
  }

 private:
  int fd_ = -1;
};

// The opener's streams: standard input from the null device, output and error into `output`.
class Streams {
 public:
  explicit Streams(int output) {
    posix_spawn_file_actions_init(&actions_);
    prepared_ = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    for (const int stream : {1, 2}) {
      if (prepared_ == 0 && output >= 0) {
        prepared_ = posix_spawn_file_actions_adddup2(&actions_, output, stream);
      }
    }
  }
  ~Streams() { posix_spawn_file_actions_destroy(&actions_); }
  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;

  // 0, or the error that kept the streams from being set up.
  int prepared() const { return prepared_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  int prepared_ = 0;
};

// xdg-open, the freedesktop way to the user's preferred programs, started directly with the
// page as its one argument, so no character of a file name can mean anything to a shell, and
// with its output kept off the terminal.
class PosixDesktop : public Desktop {
 public:
  std::vector<std::filesystem::path> choosePapers(const std::filesystem::path& /*folder*/,
                                                  const std::string& /*title*/) override {
    return {};  // a POSIX program is given its files on the command line
  }

  void showError(const std::string& title, const std::string& message) override {
    std::cerr << title << "\n" << message << std::endl;
  }

  void showNote(const std::string& title, const std::string& message) override {
    showError(title, message);
  }

  Opening openPage(const std::filesystem::path& page) override {
    Opening opening;
    opening.opener = "xdg-open";
    std::string program = opening.opener;
    std::string argument = page.string();
    std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
    const OpenerOutput output;
    Streams streams(output.fd());
    pid_t child = 0;
    const int spawned = streams.prepared() != 0
                            ? streams.prepared()
                            : posix_spawnp(&child, program.c_str(), streams.actions(), nullptr,
                                           argv.data(), environ);
    if (spawned != 0) {
      opening.kind = Opening::Kind::kOpenerNotStarted;
      opening.reason = Status::fromErrorCode(std::error_code(spawned, std::generic_category()));
      return opening;
    }
    int status = 0;
    const auto leaveAt = std::chrono::steady_clock::now() + kMostOpenerWait;
    for (;;) {
      const pid_t ended = waitpid(child, &status, WNOHANG);
      if (ended == child) {
        break;
      }
      if (ended < 0 && errno != EINTR) {
        opening.kind = Opening::Kind::kFailed;
        return opening;
      }
      if (std::chrono::steady_clock::now() >= leaveAt) {
        return opening;  // busy with the page, which it has taken: it goes on without us
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    opening.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    opening.kind = kindOfExit(opening.code);
    if (!opening.opened()) {
      opening.said = output.lastLine();
    }
    return opening;
  }

 private:
  // What xdg-open's exit status says: 2 no such file, 3 a tool it needs is missing (no program
  // for the kind of file), 1 and 4 the action failed.
  static Opening::Kind kindOfExit(long long code) {
    switch (code) {
      case 0:
        return Opening::Kind::kOpened;
      case 2:
        return Opening::Kind::kFileNotFound;
      case 3:
        return Opening::Kind::kNoProgram;
      default:
        return Opening::Kind::kFailed;
    }
  }
};

}  // namespace

Desktop& Desktop::real() {
  static PosixDesktop desktop;
  return desktop;
}

bool leaveConsoleOfItsOwn() {
  return false;  // a terminal is never made for one program and closed behind its back
}

}  // namespace platform
