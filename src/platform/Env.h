#ifndef MATHPAPER_PLATFORM_ENV_H_
#define MATHPAPER_PLATFORM_ENV_H_

// The file system and the clock as both programs reach them for their papers. Env::real() is the
// implementation of the platform the program was built for. The papers and the printed pages
// are written and synced through it, the history files and the papers to print read, their
// directories listed and made and the names in them tested, and the clock read, so that a test
// can wrap the real one (EnvWrapper) and make a single operation fail on a real file system.
// Every failure carries the system's reason (Status).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace platform {

// A new file open for writing; bytes go to it unchanged (no line-end translation). close()
// reports its own failure; a file not closed explicitly is closed by the destructor, which
// cannot report one. Every failure carries the system's reason.
class WritableFile {
 public:
  virtual ~WritableFile() = default;

  // Writes all of `data` after what was written before. A failure when not every byte was
  // written (a full device, say).
  virtual Status append(std::string_view data) = 0;
  // Returns once every byte written so far is on the device (fsync, FlushFileBuffers). A
  // failure when the system reports that it may not be.
  virtual Status sync() = 0;
  // Closes the file; a failure when the system reports an error. Call at most once.
  virtual Status close() = 0;
};

// The local calendar time, every field as people write it (full year, month from 1).
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Env {
 public:
  virtual ~Env() = default;

  // The operating system's own implementation. Shared by the whole program and never
  // destroyed; it keeps no state.
  static Env& real();

  // Creates `path` for writing in binary, only if nothing stands there yet; the test and the
  // creation are one step, so of several processes exactly one gets a name. kTaken when
  // something stands at `path`. On success `file` holds the open file; else it is left empty.
  virtual Status createNewFile(const std::filesystem::path& path,
                               std::unique_ptr<WritableFile>& file) = 0;

  // Moves the closed file at `from` to the new name `to`, never replacing a file there. On
  // success the file is at `to` and no longer at `from` (sync the directory next to make that
  // last). kTaken: `to` is in use. kUnsupported: this filesystem can neither link nor rename
  // without replacing, so the caller has to create and write `to` itself. On every failure the
  // file is still at `from`, and removing it is up to the caller.
  virtual Status publish(const std::filesystem::path& from, const std::filesystem::path& to) = 0;

  // Moves the closed file at `from` to `to` in one step, replacing a file that stands at `to`
  // (never a directory: kIsADirectory or kPermissionDenied then). On a failure the file is
  // still at `from`.
  virtual Status replaceFile(const std::filesystem::path& from,
                             const std::filesystem::path& to) = 0;

  // Returns once the entries of the directory `dir` (names created, linked or removed in it)
  // are on the device. Success where the system keeps directory entries durable by itself;
  // kUnsupported where the file system cannot sync a directory at all (exFAT, FAT).
  virtual Status syncDirectory(const std::filesystem::path& dir) = 0;

  // Removes the file `path`; kNotFound when nothing was there.
  virtual Status removeFile(const std::filesystem::path& path) = 0;

  // Reads the file `path` into `bytes`, unchanged (no line-end translation), replacing what
  // `bytes` held: all of it, or its first `most` bytes when it is longer. Build `path` from the
  // directory entry, not from a narrow string, so that any file name the system lists opens,
  // whatever the ANSI code page on Windows. On a failure `bytes` holds what had been read before
  // it, and the kind tells how far it got: kReadFailed when the file was opened but its reading
  // broke off; kIsADirectory when what was opened is a directory, which POSIX systems open and
  // Windows does not (there the open fails, kPermissionDenied); any other kind when the file
  // could not be opened. Only a regular file is read: a FIFO, a socket or a device, or a link
  // to one, is a failure (kOther) before any byte of it is read, and a FIFO does not wait for a
  // writer.
  virtual Status readFile(const std::filesystem::path& path, std::string& bytes,
                          std::size_t most) = 0;
  // The same for the whole file.
  Status readFile(const std::filesystem::path& path, std::string& bytes) {
    return readFile(path, bytes, std::numeric_limits<std::size_t>::max());
  }

  // The four below do alike on every system what std::filesystem does there; they are
  // operations of the Env so that a wrapper can make them fail.

  // Whether a link at the end of a path is taken for what it names.
  enum class Links { kFollowed, kNotFollowed };

  // Sets `type` to what stands at `path`: file_type::not_found, with success, when nothing does
  // (no such name, or a part of the path that is no directory); with kNotFollowed a link is
  // file_type::symlink, even a dangling one. A failure when the system cannot tell (a loop of
  // links, a directory on the way that may not be searched); `type` is file_type::none then.
  virtual Status fileType(const std::filesystem::path& path, Links links,
                          std::filesystem::file_type& type);

  // Calls `visit` with the path of each direct entry of the directory `dir` (`dir` joined with
  // the entry's name), without "." and "..", in the order the system lists them. A failure
  // part-way comes after the entries listed before it have been visited.
  virtual Status listDirectory(const std::filesystem::path& dir,
                               const std::function<void(const std::filesystem::path&)>& visit);

  // Makes the directory `dir`, whose parent must exist. kTaken when something stands at `dir`,
  // a directory too.
  virtual Status makeDirectory(const std::filesystem::path& dir);

  // Removes the empty directory `dir`; kNotFound when nothing was there.
  virtual Status removeDirectory(const std::filesystem::path& dir);

  // The current local time by the system's own time-zone rules. False when it cannot be had.
  virtual bool localTime(LocalTime& now) = 0;
};

// An Env that passes every operation on to `target`, which must outlive it. A test derives from
// it and overrides only the operation it wants to change.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}

  Status createNewFile(const std::filesystem::path& path,
                       std::unique_ptr<WritableFile>& file) override {
    return target_.createNewFile(path, file);
  }
  Status publish(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return target_.publish(from, to);
  }
  Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return target_.replaceFile(from, to);
  }
  Status syncDirectory(const std::filesystem::path& dir) override {
    return target_.syncDirectory(dir);
  }
  Status removeFile(const std::filesystem::path& path) override { return target_.removeFile(path); }
  using Env::readFile;
  Status readFile(const std::filesystem::path& path, std::string& bytes,
                  std::size_t most) override {
    return target_.readFile(path, bytes, most);
  }
  Status fileType(const std::filesystem::path& path, Links links,
                  std::filesystem::file_type& type) override {
    return target_.fileType(path, links, type);
  }
  Status listDirectory(const std::filesystem::path& dir,
                       const std::function<void(const std::filesystem::path&)>& visit) override {
    return target_.listDirectory(dir, visit);
  }
  Status makeDirectory(const std::filesystem::path& dir) override {
    return target_.makeDirectory(dir);
  }
  Status removeDirectory(const std::filesystem::path& dir) override {
    return target_.removeDirectory(dir);
  }
  bool localTime(LocalTime& now) override { return target_.localTime(now); }

  Env& target() const { return target_; }

 private:
  Env& target_;
};

// The line end of a text file on this system, as its own editors write one: "\r\n" on Windows,
// "\n" elsewhere. Files are written in binary, so this is what a file's text holds.
std::string_view textLineEnd();

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_ENV_H_
