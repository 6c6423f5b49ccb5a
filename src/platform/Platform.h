#ifndef MATHPAPER_PLATFORM_PLATFORM_H_
#define MATHPAPER_PLATFORM_PLATFORM_H_

// The few file and clock operations that differ between operating systems. Env::real() is the
// implementation of the platform the program was built for. The papers are written and synced,
// the history files opened and the clock read through it, so that a test can wrap the real one
// (EnvWrapper) and make a single operation fail on a real file system; what std::filesystem
// does alike everywhere (listing, existence tests, making directories) is used directly.

#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <string_view>

namespace platform {

// How a file operation that must never replace a file came out.
enum class FileResult {
  kDone,
  kTaken,        // something (a file, a directory, even a dangling link) stands at the name
  kUnsupported,  // the filesystem cannot do it this way; nothing was changed
  kFailed,       // any other error; nothing was changed
};

// A new file open for writing; bytes go to it unchanged (no line-end translation). close()
// reports its own failure; a file not closed explicitly is closed by the destructor, which
// cannot report one.
class WritableFile {
 public:
  virtual ~WritableFile() = default;

  // Writes all of `data` after what was written before. False when not every byte was written.
  virtual bool append(std::string_view data) = 0;
  // Returns once every byte written so far is on the device (fsync, FlushFileBuffers).
  // False when the system reports that it may not be.
  virtual bool sync() = 0;
  // Closes the file; false when the system reports an error. Call at most once.
  virtual bool close() = 0;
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
  // creation are one step, so of several processes exactly one gets a name. On kDone `file`
  // holds the open file; on any other result it is left empty.
  virtual FileResult createNewFile(const std::filesystem::path& path,
                                   std::unique_ptr<WritableFile>& file) = 0;

  // Moves the closed file at `from` to the new name `to`, never replacing a file there. kDone:
  // the file is at `to` and no longer at `from` (sync the directory next to make that last).
  // kTaken: `to` is in use. kUnsupported: this filesystem can neither link nor rename without
  // replacing, so the caller has to create and write `to` itself. On every result but kDone
  // the file is still at `from`, and removing it is up to the caller.
  virtual FileResult publish(const std::filesystem::path& from,
                             const std::filesystem::path& to) = 0;

  // Returns once the entries of the directory `dir` (names created, linked or removed in it)
  // are on the device. True where the system keeps directory entries durable by itself.
  virtual bool syncDirectory(const std::filesystem::path& dir) = 0;

  // Removes the file `path`. False when it could not be removed or was not there.
  virtual bool removeFile(const std::filesystem::path& path) = 0;

  // Opens `path` for reading in binary; empty when it cannot be opened. Build `path` from the
  // directory entry, not from a narrow string, so that any file name the system lists opens.
  // The same on every system (on Windows the wide name reaches the system unchanged, whatever
  // the ANSI code page); it is an operation of the Env so that a wrapper can make it fail.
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

  FileResult createNewFile(const std::filesystem::path& path,
                           std::unique_ptr<WritableFile>& file) override {
    return target_.createNewFile(path, file);
  }
  FileResult publish(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return target_.publish(from, to);
  }
  bool syncDirectory(const std::filesystem::path& dir) override {
    return target_.syncDirectory(dir);
  }
  bool removeFile(const std::filesystem::path& path) override { return target_.removeFile(path); }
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
