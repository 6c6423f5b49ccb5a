// The fixture steps a case file may use. Each is a function of its arguments and one entry of
// the table at the end; README.md beside this file lists them for the authors of cases.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "ChildProcess.h"
#include "FileUtil.h"
#include "PaperFormat.h"
#include "Patterns.h"
#include "Sandbox.h"
#include "ScratchTree.h"
#include "StringUtil.h"
#include "TimeStamp.h"

namespace fs = std::filesystem;

namespace dialogue {

namespace {

std::string makeDirectory(const StepArguments& step) {
  fs::create_directories(step.path(1));
  return {};
}

std::string makeFile(const StepArguments& step) {
  test_support::writeFile(step.path(1), step.word(2));
  return {};
}

std::string makeSymlink(const StepArguments& step) {
  const fs::path path = step.path(1);
  fs::create_directories(path.parent_path());
  fs::create_symlink(step.word(2), path);
  return {};
}

// A FIFO with no writer: opening it to read would wait for one.
std::string makeFifo(const StepArguments& step) {
  const fs::path path = step.path(1);
  fs::create_directories(path.parent_path());
  if (::mkfifo(path.c_str(), 0644) != 0) {
    throw std::system_error(errno, std::generic_category(), "mkfifo " + path.string());
  }
  return {};
}

// A Unix socket that nothing listens on any more: its name stays, and it cannot be opened.
std::string makeSocket(const StepArguments& step) {
  const fs::path path = step.path(1);
  fs::create_directories(path.parent_path());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof(address.sun_path)) {
    return "the socket's path is longer than a Unix socket's name may be: " + path.string();
  }
  std::copy(path.native().begin(), path.native().end(), address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), "socket");
  }
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const int error = errno;
  ::close(fd);
  if (bound != 0) {
    throw std::system_error(error, std::generic_category(), "bind " + path.string());
  }
  return {};
}

// A file DIR/<time>.txt for every second from now to SECONDS later, so that every name a paper
// of the run could take is already taken.
std::string makeStamps(const StepArguments& step) {
  const fs::path directory = step.path(1);
  fs::create_directories(directory);
  const std::time_t now = std::time(nullptr);
  for (int second = 0; second <= step.number(2); ++second) {
    test_support::writeFile(directory / (test_support::localStamp(now + second) + ".txt"),
                            step.word(3));
  }
  return {};
}

// A paper file of the questions QUESTION with "#" replaced by each number from FROM to TO, its
// lines ended by LINE_END: one line of a case in place of hundreds of generated ones.
std::string makePaper(const StepArguments& step) {
  const std::string& end = step.word(4);
  if (end != "\n" && end != "\r\n") {
    step.fail(R"(the line end of a paper is \n or \r\n)");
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
  return {};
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
  return {};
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
  return {};
}

// Runs a tool of the system to its end. Empty when it exited with 0, else what it said.
std::string runTool(const std::vector<std::string>& command, std::string* output = nullptr) {
  const test_support::ProcessOutcome run =
      test_support::runProcess(command, fs::current_path(), std::string(), 60);
  if (output != nullptr) {
    *output = run.output;
  }
  if (run.ending.empty() && run.status == 0) {
    return {};
  }
  std::string said = run.errors.empty() ? run.ending : run.errors;
  while (!said.empty() && said.back() == '\n') {
    said.pop_back();
  }
  return command.front() + " failed (" + said + ")";
}

// Bytes from a size such as 64M, 512k or 1G.
std::uintmax_t sizeInBytes(const StepArguments& step, std::size_t i) {
  std::string digits = step.word(i);
  std::uintmax_t unit = 1;
  const std::string units = "kMG";
  const std::size_t power = digits.empty() ? std::string::npos : units.find(digits.back());
  if (power != std::string::npos) {
    digits.pop_back();
    for (std::size_t p = 0; p <= power; ++p) {
      unit *= 1024;
    }
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    step.fail("a size is a number with k, M or G after it");
  }
  return std::stoull(digits) * unit;
}

// An exFAT file system of SIZE at PATH, as a USB stick comes formatted: an image made with
// mkfs.exfat, attached to a loop device and mounted by the FUSE driver. Unmounted, detached and
// removed when the case ends, however it ends.
std::string mountExfat(const StepArguments& step) {
  if (geteuid() != 0) {
    return "an exFAT file system for this case needs root to mount; run as root to check it";
  }
  for (const char* device : {"/dev/fuse", "/dev/loop-control"}) {
    if (access(device, R_OK | W_OK) != 0) {
      return std::string("no ") + device + " here, so no exFAT file system can be mounted";
    }
  }
  // Each tool with the Debian package that brings it.
  const std::array<std::pair<const char*, const char*>, 3> tools = {
      {{"mkfs.exfat", "exfatprogs"}, {"mount.exfat-fuse", "exfat-fuse"}, {"losetup", "mount"}}};
  for (const auto& [tool, package] : tools) {
    if (test_support::findOnPath(tool).empty()) {
      return std::string(tool) + " is missing (Debian package " + package + ")";
    }
  }
  // The image lies outside the case root, whose entries the case compares; it goes once the
  // loop device is detached, which the undo registered after this one does first.
  auto images = std::make_shared<test_support::ScratchTree>(
      test_support::ScratchTree::Layout::kEmpty, "mathpaper-exfat-");
  step.root().atExit([images]() mutable { images.reset(); });
  const fs::path image = *images / "stick.img";
  test_support::writeFile(image, std::string());
  fs::resize_file(image, sizeInBytes(step, 2));
  std::string failure = runTool({"mkfs.exfat", image.string()});
  if (!failure.empty()) {
    throw std::runtime_error(failure);
  }
  std::string device;
  failure = runTool({"losetup", "-f", "--show", image.string()}, &device);
  if (!failure.empty()) {
    return "no loop device to attach the exFAT image to: " + failure;
  }
  device.erase(std::min(device.find('\n'), device.size()));
  step.root().atExit([device] { runTool({"losetup", "-d", device}); });
  const fs::path path = step.path(1);
  fs::create_directories(path);
  failure = runTool({"mount.exfat-fuse", "-o", "nosuid,nodev", device, path.string()});
  if (!failure.empty()) {
    return "the exFAT image cannot be mounted here: " + failure;
  }
  // A plain unmount waits for the driver to write everything to the image; a lazy one is the
  // fall-back when something still holds the mount.
  step.root().atExit([path] {
    if (umount2(path.c_str(), 0) != 0) {
      umount2(path.c_str(), MNT_DETACH);
    }
  });
  return {};
}

}  // namespace

const std::vector<StepKind>& stepKinds() {
  static const std::vector<StepKind> kinds = {
      {"dir PATH", false, makeDirectory},
      {"file PATH CONTENT", true, makeFile},
      {"symlink PATH TARGET", false, makeSymlink},
      {"fifo PATH", false, makeFifo},
      {"socket PATH", false, makeSocket},
      {"stamps DIR SECONDS CONTENT", true, makeStamps},
      {"paper PATH FROM TO LINE_END QUESTION", true, makePaper},
      {"tmpfs PATH SIZE", false, mountTmpfs},
      {"fill PATH", false, fill},
      {"exfat PATH SIZE", false, mountExfat},
  };
  return kinds;
}

}  // namespace dialogue
