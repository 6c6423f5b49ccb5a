#ifndef MATHPAPER_PRINT_OUTPUTFILE_H_
#define MATHPAPER_PRINT_OUTPUTFILE_H_

#include <filesystem>
#include <stdexcept>
#include <string>

// An output file that could not be written, or was not replaced; what() names it.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `content` to `path` as a whole: into a new temporary file beside it, flushed to the
// disk, then moved to its name, so that the name never shows a part of it. Without `replace`
// a file that exists at `path` is kept, also one that appears there while this runs. Throws
// OutputError, leaving no temporary file behind.
void writeWholeFile(const std::filesystem::path& path, const std::string& content, bool replace);

#endif  // MATHPAPER_PRINT_OUTPUTFILE_H_
