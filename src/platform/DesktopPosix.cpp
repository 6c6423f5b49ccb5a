#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <iostream>
#include <system_error>

#include "platform/Desktop.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares no header

namespace platform {
namespace {

// xdg-open, the freedesktop way to the user's preferred programs, started directly with the
// page as its one argument, so no character of a file name can mean anything to a shell.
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
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
      opening.kind = Opening::Kind::kOpenerNotStarted;
      opening.reason = Status::fromErrorCode(std::error_code(spawned, std::generic_category()));
      return opening;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) {
        opening.kind = Opening::Kind::kFailed;
        return opening;
      }
    }
    opening.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    opening.kind = kindOfExit(opening.code);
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
