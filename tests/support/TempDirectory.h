#ifndef MATHPAPER_TESTS_TEMPDIRECTORY_H_
#define MATHPAPER_TESTS_TEMPDIRECTORY_H_

// Scratch directories and whole-file reads and writes for the tests, the fuzzer and the
// benchmarks. Everything is byte for byte: no text-mode translation anywhere.

#include <filesystem>
#include <string>

namespace test_support {

// Creates a new, empty directory below $TMPDIR (or the system's temporary directory) whose name
// starts with `prefix`; throws std::system_error when it cannot. The caller owns it.
std::filesystem::path makeTemporaryDirectory(const std::string& prefix);

// The bytes of the file at `path`; an empty string when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Writes `content` to `path`, replacing the file, after making the missing parent directories.
// Throws std::runtime_error when the write fails.
void writeFile(const std::filesystem::path& path, const std::string& content);

// Makes `directory` the process's working directory until the object goes (or leave()).
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& directory);
  ~ScopedWorkingDirectory();

  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  // Goes back to the earlier working directory now; later calls do nothing.
  void leave();

 private:
  const std::filesystem::path previous_;
  bool left_ = false;
};

// A fresh tree root/work (see makeTemporaryDirectory), removed with everything in it when the
// object goes. The program's working directory is work/ and its papers go to ../paper/, so
// they land in root/paper/ and vanish with the tree.
class TempTree {
 public:
  explicit TempTree(const std::string& prefix = "mathpaper-");
  ~TempTree();

  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path work() const { return root_ / "work"; }
  std::filesystem::path paper() const { return root_ / "paper"; }

  // Keeps the tree on disk after the object goes, for a look at a failure.
  void keep() { kept_ = true; }

 private:
  const std::filesystem::path root_;
  bool kept_ = false;
};

}  // namespace test_support

#endif  // MATHPAPER_TESTS_TEMPDIRECTORY_H_
