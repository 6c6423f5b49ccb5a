#ifndef MATHPAPER_PLATFORM_STATUS_H_
#define MATHPAPER_PLATFORM_STATUS_H_

#include <string>
#include <system_error>

namespace platform {

// How an operation of the platform layer came out: done, or a failure of a kind that a caller can
// act on, with the system's own error number and text, so that a message can say why. The
// system's error number is read once, inside the platform layer, and travels only in here.
class Status {
 public:
  // What went wrong, in the terms a caller acts on. Any number of system errors map to one kind;
  // systemCode() keeps the exact one.
  enum class Kind {
    kOk,
    kTaken,             // something (a file, a directory, even a dangling link) stands at the name
    kUnsupported,       // the file system cannot do this at all (links, a directory's sync)
    kNotFound,          // the file or a directory on its path does not exist
    kNotADirectory,     // a part of the path that should be a directory is a file
    kIsADirectory,      // a directory stands where a file was meant
    kPermissionDenied,  // the system refuses the access
    kReadOnly,          // the file system or the medium is write-protected
    kNoSpace,           // the device or the user's quota is full
    kNameTooLong,       // the name or the path is longer than the system takes
    kReadFailed,        // a file was opened, but reading it broke off (a device's error)
    kOther,             // any other error, such as an input/output error of the device
  };

  // Success.
  Status() = default;

  // A failure of `kind` with the system's error number `systemCode` (errno on POSIX systems,
  // GetLastError() on Windows; 0 when the failure has none) and the system's text for it.
  Status(Kind kind, long long systemCode, std::string message);

  // What the C++ library reported as `error`: success for no error, else a failure of the kind
  // that its portable condition names, with the library's own text.
  static Status fromErrorCode(const std::error_code& error);

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  // The system's error number; 0 on success.
  long long systemCode() const { return systemCode_; }
  // The system's own text for the failure, in UTF-8 and without a final full stop or line end;
  // empty on success.
  const std::string& message() const { return message_; }

 private:
  Kind kind_ = Kind::kOk;
  long long systemCode_ = 0;
  std::string message_;
};

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_STATUS_H_
