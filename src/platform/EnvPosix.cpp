#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Env.h"
#include "platform/FolderName.h"

namespace platform {
namespace {

// Retries a system call that a signal interrupted before it did anything.
template <typename Call>
auto retryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) {
      return result;
    }
  }
}

// The failure that the system's error number `error` stands for, with the system's text.
Status failure(int error) {
  if (error == EDQUOT) {  // a full quota is a full device to the user
    return {Status::Kind::kNoSpace, error, std::system_category().message(error)};
  }
  return Status::fromErrorCode(std::error_code(error, std::system_category()));
}

// The failure that errno names now.
Status lastFailure() {
  return failure(errno);
}

// What stands at a name to read is neither a regular file nor a directory: a FIFO, a socket
// or a device. No system error says so.
Status notAFile() {
  return {Status::Kind::kOther, 0, "not a regular file (a FIFO, a socket or a device)"};
}

// A write that took no byte without an error: what the system would say for a full device.
Status nothingWritten() {
  return failure(ENOSPC);
}

class PosixWritableFile : public WritableFile {
 public:
  explicit PosixWritableFile(int fd) : fd_(fd) {}
  ~PosixWritableFile() override {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  PosixWritableFile(const PosixWritableFile&) = delete;
  PosixWritableFile& operator=(const PosixWritableFile&) = delete;

  Status append(std::string_view data) override {
    while (!data.empty()) {
      const ssize_t n = retryOnInterrupt([&] { return ::write(fd_, data.data(), data.size()); });
      if (n < 0) {
        return lastFailure();
      }
      if (n == 0) {
        return nothingWritten();
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

  Status sync() override {
    return retryOnInterrupt([&] { return ::fsync(fd_); }) == 0 ? Status() : lastFailure();
  }

  Status close() override {
    // No retry after EINTR: on Linux the descriptor is released either way, and a second
    // close could hit a descriptor another part of the process has just been given.
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? Status() : lastFailure();
  }

 private:
  int fd_;
};

// The errors with which a filesystem says that it has no hard links at all, rather than that
// this one link failed: exFAT and FAT in the kernel (EPERM), FUSE filesystems without a link
// operation (ENOSYS), SMB shares without Unix extensions (EOPNOTSUPP), a link count already at
// its limit (EMLINK) and mount points in between (EXDEV).
bool noHardLinks(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
         error == EXDEV || error == EMLINK;
}

// The failure of a way to publish that this filesystem or kernel does not offer, with the
// system's reason.
Status unsupported(int error) {
  return {Status::Kind::kUnsupported, error, std::system_category().message(error)};
}

// Renames without replacing where the kernel and the filesystem can: kUnsupported where the
// kernel lacks renameat2 (ENOSYS) or the filesystem the flag (EINVAL), or with the link's error
// `linkError` where the system has no such rename.
Status renameNoReplace(const char* from, const char* to, int linkError) {
#ifdef RENAME_NOREPLACE
  static_cast<void>(linkError);
  if (retryOnInterrupt(
          [&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); }) == 0) {
    return {};
  }
  return errno == EINVAL || noHardLinks(errno) ? unsupported(errno) : lastFailure();
#else
  static_cast<void>(from);
  static_cast<void>(to);
  return unsupported(linkError);
#endif
}

// Reads what is left of the open file `fd` onto `bytes`, to its end or until `bytes` holds
// `most` bytes. kReadFailed, with the system's reason, when a read fails.
Status readToEnd(int fd, std::string& bytes, std::size_t most) {
  // Left uninitialised: zeroing 64 KiB for every file would cost a history load of many small
  // papers more than reading them.
  std::array<char, 1 << 16> buffer;
  while (bytes.size() < most) {
    const std::size_t want = std::min(buffer.size(), most - bytes.size());
    const ssize_t n = retryOnInterrupt([&] { return ::read(fd, buffer.data(), want); });
    if (n < 0) {
      const int error = errno;
      return {Status::Kind::kReadFailed, error, std::system_category().message(error)};
    }
    if (n == 0) {
      break;
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return {};
}

class EnvPosix : public Env {
 public:
  Status createNewFile(const std::filesystem::path& path,
                       std::unique_ptr<WritableFile>& file) override {
    // O_EXCL also refuses a dangling symbolic link instead of creating its target.
    const int fd = retryOnInterrupt(
        [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd < 0) {
      return lastFailure();
    }
    file = std::make_unique<PosixWritableFile>(fd);
    return {};
  }

  Status publish(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // A hard link fails when the name is taken, where rename() would replace the file. Should
    // the old name then fail to go, the file is whole under its new one all the same.
    if (retryOnInterrupt([&] { return ::link(from.c_str(), to.c_str()); }) == 0) {
      ::unlink(from.c_str());
      return {};
    }
    if (!noHardLinks(errno)) {
      return lastFailure();
    }
    return renameNoReplace(from.c_str(), to.c_str(), errno);
  }

  Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? Status() : lastFailure();
  }

  Status syncDirectory(const std::filesystem::path& dir) override {
    const int fd =
        retryOnInterrupt([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
      return lastFailure();
    }
    Status synced;
    if (retryOnInterrupt([&] { return ::fsync(fd); }) != 0) {
      // EINVAL: a filesystem that cannot sync a directory on its own.
      synced = errno == EINVAL ? unsupported(errno) : lastFailure();
    }
    if (::close(fd) != 0 && synced.ok()) {
      synced = lastFailure();
    }
    return synced;
  }

  Status removeFile(const std::filesystem::path& path) override {
    return ::unlink(path.c_str()) == 0 ? Status() : lastFailure();
  }

  using Env::readFile;
  Status readFile(const std::filesystem::path& path, std::string& bytes,
                  std::size_t most) override {
    bytes.clear();
    // Without blocking, so that a FIFO with no writer opens at once and is then refused with
    // every other file that is none (a socket does not open at all): reading one could wait
    // for ever, and a device such as /dev/zero never ends.
    const int fd =
        retryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (fd < 0) {
      return lastFailure();
    }
    struct stat about {};
    Status read;
    const bool told = ::fstat(fd, &about) == 0;
    if (!told) {
      read = lastFailure();
    } else if (S_ISDIR(about.st_mode)) {
      read = failure(EISDIR);
    } else if (!S_ISREG(about.st_mode)) {
      read = notAFile();
    } else {
      // Read with O_NONBLOCK still set, which a regular file's reads ignore: clearing it would
      // cost a login two system calls for every paper. The size is a hint only: a file that
      // grows or shrinks meanwhile is read to its end.
      if (about.st_size > 0) {
        bytes.reserve(std::min(static_cast<std::size_t>(about.st_size), most));
      }
      read = readToEnd(fd, bytes, most);
    }
    ::close(fd);
    return read;
  }

  bool localTime(LocalTime& now) override {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    if (seconds == static_cast<std::time_t>(-1) || ::localtime_r(&seconds, &local) == nullptr) {
      return false;
    }
    now.year = local.tm_year + 1900;
    now.month = local.tm_mon + 1;
    now.day = local.tm_mday;
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    now.second = local.tm_sec;
    return true;
  }
};

}  // namespace

Env& Env::real() {
  static EnvPosix env;
  return env;
}

std::string_view textLineEnd() {
  return "\n";
}

// A POSIX folder name takes every byte but '/' and NUL, which the caller has replaced already.
std::string systemFolderName(const std::string& name) {
  return name;
}

std::vector<std::string> commandLineArguments(int argc, const char* const* argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace platform
