#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Env.h"
#include "platform/FolderName.h"
#include "platform/SystemErrorWindows.h"

namespace platform {
namespace {

// The `length` UTF-16 units at `text` in UTF-8.
std::string utf8(const wchar_t* text, int length) {
  if (length <= 0) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, converted.data(), size, nullptr, nullptr);
  return converted;
}

// The system's own text for the error `error`, in UTF-8, in the user's language.
std::string systemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const std::string message = utf8(text, static_cast<int>(length));
  LocalFree(text);
  return message.empty() ? "Windows error " + std::to_string(error) : message;
}

Status::Kind kindOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Status::Kind::kTaken;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return Status::Kind::kUnsupported;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return Status::Kind::kNotFound;
    case ERROR_DIRECTORY:
      return Status::Kind::kNotADirectory;
    case ERROR_ACCESS_DENIED:
      return Status::Kind::kPermissionDenied;
    case ERROR_WRITE_PROTECT:
      return Status::Kind::kReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Status::Kind::kNoSpace;
    case ERROR_FILENAME_EXCED_RANGE:
      return Status::Kind::kNameTooLong;
    default:
      return Status::Kind::kOther;
  }
}

Status failure(DWORD error) {
  return {kindOf(error), static_cast<long long>(error), systemMessage(error)};
}

// Whether a directory stands at `path`: for a directory at the name, the system reports only
// "access denied".
bool directoryAt(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The failure GetLastError() names for an operation on `path`, with "access denied" for a
// directory at `path` told as `directoryKind`.
Status failureAt(const std::filesystem::path& path, Status::Kind directoryKind) {
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED && directoryAt(path)) {
    return {directoryKind, static_cast<long long>(error), systemMessage(error)};
  }
  return failure(error);
}

Status lastFailure() {
  return failure(GetLastError());
}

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

  Status append(std::string_view data) override {
    while (!data.empty()) {
      const DWORD chunk = data.size() < (1U << 30) ? static_cast<DWORD>(data.size()) : (1U << 30);
      DWORD written = 0;
      if (WriteFile(handle_, data.data(), chunk, &written, nullptr) == 0) {
        return lastFailure();
      }
      if (written == 0) {
        return failure(ERROR_DISK_FULL);
      }
      data.remove_prefix(written);
    }
    return {};
  }

  Status sync() override { return FlushFileBuffers(handle_) != 0 ? Status() : lastFailure(); }

  Status close() override {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed ? Status() : lastFailure();
  }

 private:
  HANDLE handle_;
};

// Reads the open file `handle` from where it stands onto `bytes`, to its end or until `bytes`
// holds `most` bytes. kReadFailed, with the system's reason, when a read fails.
Status readToEnd(HANDLE handle, std::string& bytes, std::size_t most) {
  // Left uninitialised: zeroing 64 KiB for every file would cost a history load of many small
  // papers more than reading them.
  std::array<char, 1 << 16> buffer;
  while (bytes.size() < most) {
    const auto want = static_cast<DWORD>(std::min(buffer.size(), most - bytes.size()));
    DWORD read = 0;
    if (ReadFile(handle, buffer.data(), want, &read, nullptr) == 0) {
      const DWORD error = GetLastError();
      return {Status::Kind::kReadFailed, static_cast<long long>(error), systemMessage(error)};
    }
    if (read == 0) {
      break;
    }
    bytes.append(buffer.data(), read);
  }
  return {};
}

class EnvWindows : public Env {
 public:
  Status createNewFile(const std::filesystem::path& path,
                       std::unique_ptr<WritableFile>& file) override {
    // CREATE_NEW tests and creates in one step. The handle writes bytes as they are: there is
    // no text mode below the C runtime, so a file holds the line ends its text was given.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return failureAt(path, Status::Kind::kTaken);
    }
    file = std::make_unique<WindowsWritableFile>(handle);
    return {};
  }

  Status publish(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a taken name, on FAT volumes too,
    // which have no hard links; WRITE_THROUGH returns only once the move is on the device.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
      return {};
    }
    return failureAt(to, Status::Kind::kTaken);
  }

  Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
        0) {
      return {};
    }
    return failureAt(to, Status::Kind::kIsADirectory);
  }

  // The file systems of Windows keep their directory entries by themselves, and the moves above
  // have written theirs through; there is no handle to sync a directory by.
  Status syncDirectory(const std::filesystem::path& /*dir*/) override { return {}; }

  Status removeFile(const std::filesystem::path& path) override {
    return DeleteFileW(path.c_str()) != 0 ? Status() : lastFailure();
  }

  using Env::readFile;
  Status readFile(const std::filesystem::path& path, std::string& bytes,
                  std::size_t most) override {
    bytes.clear();
    // Shared with writers, as the C runtime opens a file for reading. A directory does not
    // open: the system refuses it (access denied), as it refuses the C runtime.
    HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return lastFailure();
    }
    // A name of a device (NUL, CON, COM1, with any extension) or a pipe opens too; reading
    // one could wait for ever or never end, so only a file on a disk is read.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      return {Status::Kind::kOther, 0, "not a file on a disk (a device or a pipe)"};
    }
    // The size is a hint only: a file that grows or shrinks meanwhile is read to its end.
    LARGE_INTEGER size{};
    if (GetFileSizeEx(handle, &size) != 0 && size.QuadPart > 0) {
      bytes.reserve(std::min(static_cast<std::size_t>(size.QuadPart), most));
    }
    Status read = readToEnd(handle, bytes, most);
    CloseHandle(handle);
    return read;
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

Status windowsFailure(unsigned long error) {
  return failure(error);
}

std::string utf8Of(const wchar_t* text, int length) {
  return utf8(text, length);
}

std::wstring utf16Of(const std::string& text) {
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), units);
  return out;
}

Env& Env::real() {
  static EnvWindows env;
  return env;
}

std::string_view textLineEnd() {
  return "\r\n";  // what Notepad shows as line ends in every version
}

std::string systemFolderName(const std::string& name) {
  return windowsFolderName(name);
}

std::vector<std::string> commandLineArguments(int /*argc*/, const char* const* /*argv*/) {
  int count = 0;
  wchar_t** const words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (words == nullptr) {
    return arguments;
  }
  for (int i = 1; i < count; ++i) {
    arguments.push_back(utf8(words[i], static_cast<int>(wcslen(words[i]))));
  }
  LocalFree(words);
  return arguments;
}

}  // namespace platform
