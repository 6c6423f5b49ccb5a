#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/FolderName.h"
#include "platform/Platform.h"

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

  bool append(std::string_view data) override {
    while (!data.empty()) {
      const ssize_t n = retryOnInterrupt([&] { return ::write(fd_, data.data(), data.size()); });
      if (n <= 0) {
        return false;
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  bool sync() override {
    return retryOnInterrupt([&] { return ::fsync(fd_); }) == 0;
  }

  bool close() override {
    // No retry after EINTR: on Linux the descriptor is released either way, and a second
    // close could hit a descriptor another part of the process has just been given.
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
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

// Renames without replacing where the kernel and the filesystem can: kUnsupported where the
// kernel lacks renameat2 (ENOSYS) or the filesystem the flag (EINVAL).
FileResult renameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (retryOnInterrupt(
          [&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); }) == 0) {
    return FileResult::kDone;
  }
  if (errno == EEXIST) {
    return FileResult::kTaken;
  }
  return errno == EINVAL || noHardLinks(errno) ? FileResult::kUnsupported : FileResult::kFailed;
#else
  static_cast<void>(from);
  static_cast<void>(to);
  return FileResult::kUnsupported;
#endif
}

class PosixEnv : public Env {
 public:
  FileResult createNewFile(const std::filesystem::path& path,
                           std::unique_ptr<WritableFile>& file) override {
    // O_EXCL also refuses a dangling symbolic link instead of creating its target.
    const int fd = retryOnInterrupt(
        [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd < 0) {
      return errno == EEXIST ? FileResult::kTaken : FileResult::kFailed;
    }
    file = std::make_unique<PosixWritableFile>(fd);
    return FileResult::kDone;
  }

  FileResult publish(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // A hard link fails when the name is taken, where rename() would replace the file. Should
    // the old name then fail to go, the file is whole under its new one all the same.
    if (retryOnInterrupt([&] { return ::link(from.c_str(), to.c_str()); }) == 0) {
      ::unlink(from.c_str());
      return FileResult::kDone;
    }
    if (errno == EEXIST) {
      return FileResult::kTaken;
    }
    if (!noHardLinks(errno)) {
      return FileResult::kFailed;
    }
    return renameNoReplace(from.c_str(), to.c_str());
  }

  bool syncDirectory(const std::filesystem::path& dir) override {
    const int fd =
        retryOnInterrupt([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
      return false;
    }
    // EINVAL: a filesystem that cannot sync a directory on its own, which leaves nothing to do.
    const bool synced = retryOnInterrupt([&] { return ::fsync(fd); }) == 0 || errno == EINVAL;
    const bool closed = ::close(fd) == 0;
    return synced && closed;
  }

  bool removeFile(const std::filesystem::path& path) override {
    return ::unlink(path.c_str()) == 0;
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
  static PosixEnv env;
  return env;
}

// A POSIX folder name takes every byte but '/' and NUL, which the caller has replaced already.
std::string systemFolderName(const std::string& name) {
  return name;
}

}  // namespace platform
