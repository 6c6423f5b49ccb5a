/*
 * Opens and reads a file through the Win32 API. open() first asks for the path's attributes, which
 * settles a missing name or a directory, then opens the path and lets the handle's type tell a
 * disk file from a pipe or device. Only a disk file's handle goes on to the reader object, which
 * closes it when destroyed; the other ways out after the open close it themselves.
 */
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ReadableFile.h"
#include "platform/SystemErrorWindows.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

Status notRegular() {
  return {Status::Kind::kOther, 0, "not a regular file"};
}

class WindowsReadableFile : public ReadableFile {
 public:
  WindowsReadableFile(HANDLE handle, std::uint64_t size) : handle_(handle), size_(size) {}
  ~WindowsReadableFile() override { CloseHandle(handle_); }
  WindowsReadableFile(const WindowsReadableFile&) = delete;
  WindowsReadableFile& operator=(const WindowsReadableFile&) = delete;

  std::uint64_t size() const override { return size_; }

  Status readAt(std::uint64_t offset, std::size_t count, std::string& bytes) const override {
    bytes.resize(count);
    std::size_t done = 0;
    while (done < count) {
      // A synchronous handle reads at the offset that the OVERLAPPED names.
      OVERLAPPED at{};
      const std::uint64_t from = offset + done;
      // The offset goes in as two 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
      at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFU);
      at.OffsetHigh = static_cast<DWORD>(from >> 32U);
      // ReadFile counts in 32 bits, so a larger request is split: 3 GiB takes at least three
      // rounds.
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, 1U << 30U));
      DWORD got = 0;
      if (ReadFile(handle_, &bytes[done], asked, &got, &at) == 0) {
        const DWORD error = GetLastError();
        // With an OVERLAPPED, a read that starts at or past the end fails with this error instead
        // of giving 0 bytes. It is the ordinary end of the file, so the result is a success with
        // fewer bytes.
        if (error == ERROR_HANDLE_EOF) {
          break;
        }
        bytes.resize(done);
        const Status reason = windowsFailure(error);
        // The system's number and text are kept, but the kind is always kReadFailed, whatever
        // windowsFailure chose.
        return {Status::Kind::kReadFailed, reason.systemCode(), reason.message()};
      }
      if (got == 0) {
        break;
      }
      done += got;
    }
    bytes.resize(done);
    return {};
  }

 private:
  const HANDLE handle_;
  // Stays true while the handle is open: it shares reading only, so nobody else can open the file
  // for writing.
  const std::uint64_t size_;
};

}  // namespace

Status ReadableFile::open(const fs::path& path, std::unique_ptr<ReadableFile>& file,
                          fs::file_type& type) {
  file.reset();
  type = fs::file_type::none;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      type = fs::file_type::not_found;
    }
    return windowsFailure(error);
  }
  // Settled here because CreateFileW, without FILE_FLAG_BACKUP_SEMANTICS, refuses a directory with
  // an error that does not say why.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    type = fs::file_type::directory;
    return notRegular();
  }
  // A link is followed; a pipe or a console device is told by the handle's type once open.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return windowsFailure(GetLastError());
  }
  const DWORD kind = GetFileType(handle);
  LARGE_INTEGER size{};
  if (kind != FILE_TYPE_DISK) {
    CloseHandle(handle);
    // Whatever is neither disk nor pipe counts as a character device, a type unknown to the system
    // included.
    type = kind == FILE_TYPE_PIPE ? fs::file_type::fifo : fs::file_type::character;
    return notRegular();
  }
  if (GetFileSizeEx(handle, &size) == 0) {
    // Read before CloseHandle, which may set another error.
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return windowsFailure(error);
  }
  type = fs::file_type::regular;
  file = std::make_unique<WindowsReadableFile>(handle, static_cast<std::uint64_t>(size.QuadPart));
  return {};
}

}  // namespace platform
