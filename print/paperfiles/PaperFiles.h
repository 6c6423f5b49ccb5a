#ifndef MATHPAPER_PRINT_PAPERFILES_PAPERFILES_H_
#define MATHPAPER_PRINT_PAPERFILES_PAPERFILES_H_

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Env.h"

namespace print::paperfiles {

// A list of paper files, kept as compactly as a list of names can be: each as the system's own
// string of its path, a few dozen bytes, so that a folder of 100,000 papers costs a few MB.
class PaperFiles {
 public:
  std::size_t size() const { return paths_.size(); }
  bool empty() const { return paths_.empty(); }
  // The i-th file, i below size().
  std::filesystem::path operator[](std::size_t i) const { return paths_.at(i); }
  // Adds `path` at the end.
  void add(const std::filesystem::path& path) { paths_.push_back(path.native()); }
  // Puts the files from the `first` on in the order of their paths as a person reads them
  // (readsBefore: runs of digits as numbers), which for the files of one folder is the order of
  // their names.
  void sortFrom(std::size_t first);

 private:
  std::vector<std::filesystem::path::string_type> paths_;
};

// The paper files that `arguments` name: a file as it is, a directory as all its ".txt" files
// in the order of their names as a person reads them (PaperFiles::sortFrom). A ".txt" entry of
// a directory that is not a regular file or a link to one (a folder, a broken or looping link)
// is left out wherever it is listed, with a line for the teacher in `skipped`. Throws PaperError
// for a directory that cannot be listed or holds no ".txt" paper. Directories are listed through
// `env`.
PaperFiles paperFiles(const std::vector<std::string>& arguments, std::vector<std::string>& skipped,
                      platform::Env& env = platform::Env::real());

}  // namespace print::paperfiles

#endif  // MATHPAPER_PRINT_PAPERFILES_PAPERFILES_H_
