// The fixture steps a case file may use. Each is a function of its arguments and one entry of
// the table at the end; README.md beside this file lists them for the authors of cases.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "PaperFormat.h"
#include "Patterns.h"
#include "Sandbox.h"
#include "TempDirectory.h"

namespace fs = std::filesystem;

namespace dialogue {

namespace {

std::string makeDirectory(const StepArguments& step) {
  fs::create_directories(step.path(1));
  return std::string();
}

std::string makeFile(const StepArguments& step) {
  test_support::writeFile(step.path(1), step.word(2));
  return std::string();
}

std::string makeSymlink(const StepArguments& step) {
  const fs::path path = step.path(1);
  fs::create_directories(path.parent_path());
  fs::create_symlink(step.word(2), path);
  return std::string();
}

// A file DIR/<time>.txt for every second from now to SECONDS later, so that every name a paper
// of the run could take is already taken.
std::string makeStamps(const StepArguments& step) {
  const fs::path directory = step.path(1);
  fs::create_directories(directory);
  const std::time_t now = std::time(nullptr);
  for (int second = 0; second <= step.number(2); ++second) {
    test_support::writeFile(directory / (stampOf(now + second) + ".txt"), step.word(3));
  }
  return std::string();
}

// A paper file of the questions QUESTION with "#" replaced by each number from FROM to TO, its
// lines ended by LINE_END: one line of a case in place of hundreds of generated ones.
std::string makePaper(const StepArguments& step) {
  const std::string& end = step.word(4);
  if (end != "\n" && end != "\r\n") {
    step.fail("the line end of a paper is \\n or \\r\\n");
  }
  const std::string& question = step.word(5);
  const std::size_t hash = question.find('#');
  if (hash == std::string::npos) {
    step.fail("the question of a paper step holds # for its number");
  }
  std::vector<std::string> questions;
  for (int n = step.number(2); n <= step.number(3); ++n) {
    questions.push_back(std::string(question).replace(hash, 1, std::to_string(n)));
  }
  test_support::writeFile(step.path(1), test_support::paperFileText(questions, end));
  return std::string();
}

std::string mountTmpfs(const StepArguments& step) {
  if (geteuid() != 0) {
    return "a small file system for this case needs root to mount; run as root to check it";
  }
  const fs::path path = step.path(1);
  fs::create_directories(path);
  const std::string options = "size=" + step.word(2);
  if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    return "mounting a tmpfs failed here (" + std::string(std::strerror(errno)) + ")";
  }
  step.root().addMount(path);
  return std::string();
}

// Fills the file system of the case that holds PATH until no byte more fits. Refuses any other
// file system, so that a mistaken case never fills a real disk.
std::string fill(const StepArguments& step) {
  const fs::path path = step.path(1);
  if (!step.root().onOwnMount(path)) {
    step.fail("fill works only below a file system the case mounted");
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw std::runtime_error("cannot create " + path.string());
  }
  const std::string block(4096, 'x');
  ssize_t written = 0;
  do {
    written = write(fd, block.data(), block.size());
  } while (written > 0);
  const int error = errno;
  close(fd);
  if (written < 0 && error != ENOSPC) {
    throw std::runtime_error("filling " + path.string() + ": " + std::strerror(error));
  }
  return std::string();
}

}  // namespace

const std::vector<StepKind>& stepKinds() {
  static const std::vector<StepKind> kinds = {
      {"dir PATH", false, makeDirectory},
      {"file PATH CONTENT", true, makeFile},
      {"symlink PATH TARGET", false, makeSymlink},
      {"stamps DIR SECONDS CONTENT", true, makeStamps},
      {"paper PATH FROM TO LINE_END QUESTION", true, makePaper},
      {"tmpfs PATH SIZE", false, mountTmpfs},
      {"fill PATH", false, fill},
  };
  return kinds;
}

}  // namespace dialogue
