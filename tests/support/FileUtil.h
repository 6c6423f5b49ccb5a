#ifndef MATHPAPER_TESTS_FILEUTIL_H_
#define MATHPAPER_TESTS_FILEUTIL_H_

// The files and directories of the tests, the fuzzer and the benchmarks: a new temporary
// directory (below the scratch tree, ScratchTree.h), whole-file reads and writes, the entries of
// a directory and the working directory for a while. Everything is byte for byte: no text-mode
// translation anywhere.

#include <filesystem>
#include <set>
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

// The names of the direct entries of `directory`; none when it is no directory (or absent).
// Throws std::filesystem::filesystem_error when a directory cannot be listed.
std::set<std::string> entryNames(const std::filesystem::path& directory);

// Every entry below `root` that is not a directory, as "/"-separated paths relative to it. A
// writer that leaves a temporary file, or writes outside its directory, shows up here.
std::set<std::string> filesBelow(const std::filesystem::path& root);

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

}  // namespace test_support

#endif  // MATHPAPER_TESTS_FILEUTIL_H_
