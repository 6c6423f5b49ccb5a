/*
 * Opens and reads a file on POSIX systems. open() asks stat what stands at the path, opens it only
 * if that is a regular file, asks fstat the same about the descriptor, and hands descriptor and
 * size to a reader object that closes the descriptor when it is destroyed. Reads name their own
 * offset through pread, so they share no file position and can come in any order.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/ReadableFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

Status failure(int error) {
  return Status::fromErrorCode(std::error_code(error, std::system_category()));
}

// There is no case for a link: stat and fstat report what a link leads to.
fs::file_type typeOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return fs::file_type::regular;
  }
  if (S_ISDIR(mode)) {
    return fs::file_type::directory;
  }
  if (S_ISFIFO(mode)) {
    return fs::file_type::fifo;
  }
  if (S_ISCHR(mode)) {
    return fs::file_type::character;
  }
  if (S_ISBLK(mode)) {
    return fs::file_type::block;
  }
  if (S_ISSOCK(mode)) {
    return fs::file_type::socket;
  }
  return fs::file_type::unknown;
}

Status notRegular() {
  return {Status::Kind::kOther, 0, "not a regular file"};
}

class PosixReadableFile : public ReadableFile {
 public:
  PosixReadableFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixReadableFile() override { ::close(fd_); }
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  std::uint64_t size() const override { return size_; }

  Status readAt(std::uint64_t offset, std::size_t count, std::string& bytes) const override {
    bytes.resize(count);
    std::size_t done = 0;
    // pread may give less than was asked. With count 10 and 4 bytes got, the next round asks for 6
    // at offset + 4.
    while (done < count) {
      const ssize_t got =
          ::pread(fd_, &bytes[done], count - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got < 0) {
        // Kept at once, since later calls may change errno. The bytes read before the error stay
        // in `bytes`.
        const int error = errno;
        bytes.resize(done);
        return {Status::Kind::kReadFailed, error, std::system_category().message(error)};
      }
      if (got == 0) {
        break;
      }
      done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return {};
  }

 private:
  const int fd_;
  const std::uint64_t size_;
};

}  // namespace

Status ReadableFile::open(const fs::path& path, std::unique_ptr<ReadableFile>& file,
                          fs::file_type& type) {
  file.reset();
  type = fs::file_type::none;
  // Told apart before the open: opening a device can act on it, a FIFO's open waits for a writer.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    const int error = errno;
    // ENOTDIR also means that nothing stands there: a part of the path is no directory. After
    // other errors, such as a refused access, the type stays none, for unknown.
    type = error == ENOENT || error == ENOTDIR ? fs::file_type::not_found : fs::file_type::none;
    return failure(error);
  }
  type = typeOf(before.st_mode);
  if (type != fs::file_type::regular) {
    return notRegular();
  }
  // Without waiting, and checked again on what was opened: the name may have changed meanwhile.
  int fd = -1;
  do {
    // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return failure(errno);
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    const int error = errno;
    ::close(fd);
    return failure(error);
  }
  type = typeOf(opened.st_mode);
  if (type != fs::file_type::regular) {
    ::close(fd);
    return notRegular();
  }
  // From here the reader object owns the descriptor.
  file = std::make_unique<PosixReadableFile>(fd, static_cast<std::uint64_t>(opened.st_size));
  return {};
}

}  // namespace platform
