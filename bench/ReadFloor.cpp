// The least any program can do to read a history: list the directory, and open, read and close
// each ".txt" file in it, keeping nothing. A login cannot be faster than this, so its time
// beside the login's shows what the login adds to the reading itself.
//
//   read_floor <directory>      prints the number of bytes read

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool isTxt(const char* name) {
  const std::size_t length = std::strlen(name);
  return length > 4 && std::strcmp(name + length - 4, ".txt") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: read_floor <directory>\n", stderr);
    return 2;
  }
  DIR* const directory = opendir(argv[1]);
  if (directory == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string prefix = std::string(argv[1]) + "/";
  std::string path;
  static std::array<char, std::size_t{1} << 16> buffer;
  long long total = 0;
  while (const dirent* entry = readdir(directory)) {
    if (!isTxt(entry->d_name)) {
      continue;
    }
    path = prefix;
    path += entry->d_name;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
      continue;
    }
    ssize_t got = 0;
    while ((got = read(file, buffer.data(), buffer.size())) > 0) {
      total += got;
    }
    close(file);
  }
  closedir(directory);
  std::printf("%lld\n", total);
  return 0;
}
