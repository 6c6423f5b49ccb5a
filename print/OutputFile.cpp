#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

namespace fs = std::filesystem;

std::string described(const fs::path& path, const std::string& what) {
  return path.string() + ": " + what;
}

[[noreturn]] void failWithErrno(const fs::path& path, const std::string& what) {
  throw OutputError(described(path, what + "：" + std::strerror(errno)));
}

[[noreturn]] void failExisting(const fs::path& path) {
  throw OutputError(described(path, "已存在，加 --force 才会替换"));
}

// The temporary file, removed again unless it has been moved to its name.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& beside) {
    const fs::path directory = beside.has_parent_path() ? beside.parent_path() : fs::path(".");
    std::string pattern = (directory / ("." + beside.filename().string() + ".XXXXXX")).string();
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) {
      failWithErrno(beside, "无法在它的目录里建临时文件");
    }
    path_ = pattern;
  }

  ~TemporaryFile() {
    if (fd_ >= 0) {
      close(fd_);
    }
    if (!moved_) {
      unlink(path_.c_str());
    }
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Writes, syncs and closes. The mode becomes that of a new file under the current umask
  // where the file system keeps modes; FAT and exFAT may refuse, which does no harm.
  void fill(const std::string& content, const fs::path& shownAs) {
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = write(fd_, content.data() + done, content.size() - done);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        failWithErrno(shownAs, "写入失败");
      }
      done += static_cast<std::size_t>(n);
    }
    const mode_t mask = umask(0);
    umask(mask);
    static_cast<void>(fchmod(fd_, 0666 & ~mask));
    if (fsync(fd_) != 0) {
      failWithErrno(shownAs, "写入失败");
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
      failWithErrno(shownAs, "写入失败");
    }
  }

  const fs::path& path() const { return path_; }
  void markMoved() { moved_ = true; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool moved_ = false;
};

// Where the file system cannot rename without replacing nor make a hard link (FAT, exFAT):
// claim the name with an exclusive create, then put the file over that empty claim.
void claimAndRename(const TemporaryFile& temporary, const fs::path& path) {
  const int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (claim < 0) {
    if (errno == EEXIST) {
      failExisting(path);
    }
    failWithErrno(path, "无法创建");
  }
  close(claim);
  if (std::rename(temporary.path().c_str(), path.c_str()) != 0) {
    const int saved = errno;
    unlink(path.c_str());
    errno = saved;
    failWithErrno(path, "无法改名到位");
  }
}

// Moves the temporary file to `path` unless something is there; the test and the move are one
// step of the file system, so nothing that appears meanwhile is replaced.
void moveWithoutReplacing(TemporaryFile& temporary, const fs::path& path) {
  if (renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) ==
      0) {
    temporary.markMoved();
    return;
  }
  if (errno == EEXIST) {
    failExisting(path);
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    failWithErrno(path, "无法改名到位");
  }
  // No RENAME_NOREPLACE here: a hard link fails as well when the name is taken.
  if (link(temporary.path().c_str(), path.c_str()) == 0) {
    return;  // the temporary name goes with the temporary file
  }
  if (errno == EEXIST) {
    failExisting(path);
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
    failWithErrno(path, "无法创建");
  }
  claimAndRename(temporary, path);
  temporary.markMoved();
}

void syncDirectoryOf(const fs::path& path) {
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

void writeWholeFile(const fs::path& path, const std::string& content, bool replace) {
  std::error_code ec;
  if (!replace && fs::exists(fs::symlink_status(path, ec))) {
    failExisting(path);  // the common case, told before anything is written
  }
  TemporaryFile temporary(path);
  temporary.fill(content, path);
  if (!replace) {
    moveWithoutReplacing(temporary, path);
  } else if (std::rename(temporary.path().c_str(), path.c_str()) == 0) {
    temporary.markMoved();
  } else {
    failWithErrno(path, "无法改名到位");
  }
  syncDirectoryOf(path);
}
