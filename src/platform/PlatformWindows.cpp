#include <windows.h>

#include "platform/FolderName.h"
#include "platform/Platform.h"

namespace platform {
namespace {

class WindowsWritableFile : public WritableFile {
 public:
  explicit WindowsWritableFile(HANDLE handle) : handle_(handle) {}
  ~WindowsWritableFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
  }
  WindowsWritableFile(const WindowsWritableFile&) = delete;
  WindowsWritableFile& operator=(const WindowsWritableFile&) = delete;

  bool append(std::string_view data) override {
    while (!data.empty()) {
      const DWORD chunk = data.size() < (1U << 30) ? static_cast<DWORD>(data.size()) : (1U << 30);
      DWORD written = 0;
      if (WriteFile(handle_, data.data(), chunk, &written, nullptr) == 0 || written == 0) {
        return false;
      }
      data.remove_prefix(written);
    }
    return true;
  }

  bool sync() override { return FlushFileBuffers(handle_) != 0; }

  bool close() override {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Whether a directory stands at `path`: a file at the name is reported as existing, a
// directory only as "access denied".
bool directoryAt(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileResult failure(DWORD error, const std::filesystem::path& path) {
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
      (error == ERROR_ACCESS_DENIED && directoryAt(path))) {
    return FileResult::kTaken;
  }
  return FileResult::kFailed;
}

class WindowsEnv : public Env {
 public:
  FileResult createNewFile(const std::filesystem::path& path,
                           std::unique_ptr<WritableFile>& file) override {
    // CREATE_NEW tests and creates in one step. The handle writes bytes as they are: there is
    // no text mode below the C runtime, so papers keep their "\n" line ends.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return failure(GetLastError(), path);
    }
    file = std::make_unique<WindowsWritableFile>(handle);
    return FileResult::kDone;
  }

  FileResult publish(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a taken name, on FAT volumes too,
    // which have no hard links; WRITE_THROUGH returns only once the move is on the device.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
      return FileResult::kDone;
    }
    return failure(GetLastError(), to);
  }

  // The file systems of Windows keep their directory entries by themselves, and the move above
  // has written its own through; there is no handle to sync a directory by.
  bool syncDirectory(const std::filesystem::path& /*dir*/) override { return true; }

  bool removeFile(const std::filesystem::path& path) override {
    return DeleteFileW(path.c_str()) != 0;
  }

  // The system's own clock and zone, never TZ: the C runtime reads TZ only in its old POSIX
  // form and takes an Olson name such as Asia/Shanghai for UTC.
  bool localTime(LocalTime& now) override {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    now.year = local.wYear;
    now.month = local.wMonth;
    now.day = local.wDay;
    now.hour = local.wHour;
    now.minute = local.wMinute;
    now.second = local.wSecond;
    return true;
  }
};

}  // namespace

Env& Env::real() {
  static WindowsEnv env;
  return env;
}

std::string systemFolderName(const std::string& name) {
  return windowsFolderName(name);
}

}  // namespace platform
