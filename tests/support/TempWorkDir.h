#ifndef MATHPAPER_TESTS_TEMPWORKDIR_H_
#define MATHPAPER_TESTS_TEMPWORKDIR_H_

// A fresh directory tree root/work for one in-process test, with the process's working
// directory moved into work for the test's lifetime. The program writes its papers to
// ../paper/, so they land in root/paper/ and vanish with the tree.

#include <filesystem>
#include <string>

#include "TempDirectory.h"

class TempWorkDir {
 public:
  TempWorkDir() : inside_(tree_.work()) {}

  const std::filesystem::path& root() const { return tree_.root(); }
  std::filesystem::path work() const { return tree_.work(); }
  std::filesystem::path paper() const { return tree_.paper(); }

  // Writes `content` byte for byte to `path` (relative paths start in work), making the parent
  // directories it needs.
  static void writeFile(const std::filesystem::path& path, const std::string& content) {
    test_support::writeFile(path, content);
  }

  // The bytes of the file at `path`, or an empty string when it cannot be read.
  static std::string readFile(const std::filesystem::path& path) {
    return test_support::readFile(path);
  }

 private:
  // Declared in this order so the working directory is left before the tree is removed.
  test_support::TempTree tree_;
  test_support::ScopedWorkingDirectory inside_;
};

#endif  // MATHPAPER_TESTS_TEMPWORKDIR_H_
