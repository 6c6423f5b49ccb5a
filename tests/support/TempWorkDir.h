#ifndef MATHPAPER_TESTS_TEMPWORKDIR_H_
#define MATHPAPER_TESTS_TEMPWORKDIR_H_

// A fresh directory tree root/work for one test, with the process's working directory moved
// into work for the test's lifetime. The program writes its papers to ../paper/, so they land in
// root/paper/ and vanish with the tree.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

class TempWorkDir {
 public:
  TempWorkDir() : previous_(std::filesystem::current_path()) {
    root_ = freshDirectory();
    std::filesystem::create_directory(work());
    std::filesystem::current_path(work());
  }

  ~TempWorkDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(root_, ec);
  }

  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path work() const { return root_ / "work"; }
  std::filesystem::path paper() const { return root_ / "paper"; }

  // Writes `content` byte for byte to `path` (relative paths start in work), making the parent
  // directories it needs.
  static void writeFile(const std::filesystem::path& path, const std::string& content) {
    if (path.has_parent_path()) {
      std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out.flush()) {
      throw std::runtime_error("cannot write " + path.string());
    }
  }

  // The bytes of the file at `path`, or an empty string when it cannot be read.
  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  // Creates a directory of a random name that did not exist before, on any platform.
  static std::filesystem::path freshDirectory() {
    std::random_device device;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path candidate = base / ("mathpaper-" + std::to_string(device()));
      if (std::filesystem::create_directory(candidate)) {
        return candidate;
      }
    }
    throw std::runtime_error("cannot create a temporary directory");
  }

  std::filesystem::path previous_;
  std::filesystem::path root_;
};

#endif  // MATHPAPER_TESTS_TEMPWORKDIR_H_
