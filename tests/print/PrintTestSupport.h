#ifndef MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_
#define MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_

// A scratch directory and a way to run a command in it, for the tests of mathpaper-print.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "TempDirectory.h"

namespace print_test {

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() : path_(test_support::makeTemporaryDirectory("mathpaper-print-")) {}
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  const std::filesystem::path path_;
};

using test_support::readFile;
using test_support::writeFile;

// `text` in single quotes for the shell.
inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` through the shell in `dir`, its output and errors caught in files there.
inline Outcome run(const ScratchDir& dir, const std::string& command) {
  const auto out = dir / ".run-out";
  const auto err = dir / ".run-err";
  const std::string line = "cd " + quoted(dir.path().string()) + " && { " + command + "; } >" +
                           quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
  const int raw = std::system(line.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = readFile(out);
  outcome.err = readFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return outcome;
}

}  // namespace print_test

#endif  // MATHPAPER_TESTS_PRINT_PRINTTESTSUPPORT_H_
