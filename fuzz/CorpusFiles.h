#ifndef MATHPAPER_FUZZ_CORPUSFILES_H_
#define MATHPAPER_FUZZ_CORPUSFILES_H_

// The inputs that a replay of fuzz corpora runs, shared by the replays of every target.

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace fuzz_corpus {

// The files of all `folders`, in byte order of their paths; a README there is no input.
inline std::vector<std::string> inputFiles(std::initializer_list<const char*> folders) {
  std::vector<std::string> paths;
  for (const char* folder : folders) {
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().extension() != ".md") {
        paths.push_back(entry.path().string());
      }
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace fuzz_corpus

#endif  // MATHPAPER_FUZZ_CORPUSFILES_H_
