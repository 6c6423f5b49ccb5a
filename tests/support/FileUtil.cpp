/*
 * File helpers that work on whole files and directory trees: making a scratch directory, reading
 * and writing bytes, and listing names as sorted sets that compare directly. A scoped object
 * switches the working directory and restores it; that directory belongs to the whole process, so
 * such objects must be undone in reverse order.
 */
#include "FileUtil.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace test_support {

fs::path makeTemporaryDirectory(const std::string& prefix) {
  const char* const base = std::getenv("TMPDIR");
  const fs::path directory =
      base != nullptr && *base != '\0' ? fs::path(base) : fs::temp_directory_path();
  // Creating a directory fails where anything stands already, so a name is never shared.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = directory / (prefix + std::to_string(random()));
    // False means that the name is taken and another is tried; a failure such as a missing base
    // directory throws at once.
    if (fs::create_directory(candidate)) {
      return candidate;
    }
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "no new directory in " + directory.string());
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& content) {
  // A bare file name has an empty parent path, for which there is nothing to create.
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path());
  }
  std::ofstream out(path, std::ios::binary);
  out << content;
  // Flushing here brings out errors of buffered writes, which the stream's destructor would
  // swallow.
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::set<std::string> entryNames(const fs::path& directory) {
  std::set<std::string> names;
  if (!fs::is_directory(directory)) {
    return names;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::set<std::string> filesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) {
      files.insert(fs::relative(entry.path(), root).generic_string());
    }
  }
  return files;
}

// The earlier directory is stored before the change; if the change throws, the destructor does not
// run and nothing needs restoring.
ScopedWorkingDirectory::ScopedWorkingDirectory(const fs::path& directory)
    : previous_(fs::current_path()) {
  fs::current_path(directory);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  leave();
}

void ScopedWorkingDirectory::leave() {
  if (left_) {
    return;
  }
  left_ = true;
  // The error_code overload does not throw, which matters because the destructor calls this.
  std::error_code ec;
  fs::current_path(previous_, ec);
}

}  // namespace test_support
