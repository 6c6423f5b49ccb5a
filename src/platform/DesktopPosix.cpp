#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/Desktop.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares no header

namespace platform {
namespace {

// xdg-open, the freedesktop way to the user's preferred programs, started directly with the
// page as its one argument, so no character of a file name can mean anything to a shell.
class PosixDesktop : public Desktop {
 public:
  std::vector<std::filesystem::path> choosePapers(
      const std::filesystem::path& /*folder*/) override {
    return {};  // a POSIX program is given its files on the command line
  }

  void showError(const std::string& title, const std::string& message) override {
    std::cerr << title << "\n" << message << std::endl;
  }

  void showNote(const std::string& title, const std::string& message) override {
    showError(title, message);
  }

  std::string openPage(const std::filesystem::path& page) override {
    std::string program = "xdg-open";
    std::string argument = page.string();
    std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
      return "无法启动 xdg-open：" + std::string(std::strerror(spawned));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) {
        return "xdg-open 的结果不明：" + std::string(std::strerror(errno));
      }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return "xdg-open 未能打开它（状态 " +
             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "）";
    }
    return "";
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
