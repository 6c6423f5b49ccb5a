#ifndef MATHPAPER_PLATFORM_READABLEFILE_H_
#define MATHPAPER_PLATFORM_READABLEFILE_H_

// A file that another program made, read as one that must not be trusted: only a regular file
// is opened (a link is followed to what it names), so that a FIFO never holds the program up and
// a device (/dev/zero) never feeds it without end, and it is read piece by piece at any offset,
// so that its size never costs memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Status.h"

namespace platform {

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;

  // Opens the regular file `path` for reading. `type` is set to what stands there, links
  // followed, whenever the system could tell; anything but file_type::regular is refused without
  // being opened (kOther, with no error number of the system's), and `file` is left empty on
  // every failure.
  static Status open(const std::filesystem::path& path, std::unique_ptr<ReadableFile>& file,
                     std::filesystem::file_type& type);

  // Its size in bytes when it was opened.
  virtual std::uint64_t size() const = 0;

  // Replaces what `bytes` held with up to `count` bytes of the file from `offset` on: fewer only
  // where the file ends first. kReadFailed when the system's read broke off.
  virtual Status readAt(std::uint64_t offset, std::size_t count, std::string& bytes) const = 0;
};

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_READABLEFILE_H_
