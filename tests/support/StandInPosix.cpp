#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>

#include "StandInSystem.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares no header

namespace stand_in {

long long processId() {
  return static_cast<long long>(getpid());
}

void ignoreTermination() {
  std::signal(SIGTERM, SIG_IGN);
}

bool startAgain(const std::string& argument) {
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string word = argument;
  // posix_spawn takes mutable char pointers closed by a null, hence the local copies; argv[0] is
  // the program's own path.
  std::array<char*, 3> argv = {program.data(), word.data(), nullptr};
  pid_t child = 0;
  return posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

bool makeFifo(const std::filesystem::path& path) {
  return mkfifo(path.c_str(), 0600) == 0;
}

}  // namespace stand_in
