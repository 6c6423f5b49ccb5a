#ifndef MATHPAPER_PLATFORM_PLATFORM_H_
#define MATHPAPER_PLATFORM_PLATFORM_H_

// The few file and clock operations that differ between operating systems. Env::real() is the
// implementation of the platform the program was built for. The papers and the printed pages
// are written and synced, the history files read and the clock read through it, so that a test
// can wrap the real one (EnvWrapper) and make a single operation fail on a real file system;
// what std::filesystem does alike everywhere (listing, existence tests, making directories) is
// used directly. Every failure carries the system's reason (Status).

#include <filesystem>
#include <fstream>
#include <istream>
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

  // Reads the whole file `path` into `bytes`, unchanged (no line-end translation), replacing
  // what `bytes` held. kIsADirectory for a directory. On a failure `bytes` holds what had been
  // read before it, and `opened`, when given, says whether the file could be opened at all,
  // which tells a file that cannot be opened from one whose reading failed (a directory opens
  // on POSIX systems and then fails, on Windows it does not open). Build `path` from the
  // directory entry, not from a narrow string, so that any file name the system lists opens,
  // whatever the ANSI code page on Windows.
  virtual Status readFile(const std::filesystem::path& path, std::string& bytes,
                          bool* opened = nullptr) = 0;

  // Opens `path` for reading in binary; empty when it cannot be opened. Build `path` as for
  // readFile. The same on every system; it is an operation of the Env so that a wrapper can
  // make it fail.
  virtual std::unique_ptr<std::istream> openForReading(const std::filesystem::path& path) {
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*in) {
      return nullptr;
    }
    return in;
  }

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
  Status readFile(const std::filesystem::path& path, std::string& bytes,
                  bool* opened = nullptr) override {
    return target_.readFile(path, bytes, opened);
  }
  std::unique_ptr<std::istream> openForReading(const std::filesystem::path& path) override {
    return target_.openForReading(path);
  }
  bool localTime(LocalTime& now) override { return target_.localTime(now); }

  Env& target() const { return target_; }

 private:
  Env& target_;
};

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_PLATFORM_H_
