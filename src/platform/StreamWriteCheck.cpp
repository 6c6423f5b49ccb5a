/*
 * Judges a stream by its state after a flush, and takes the reason from errno, which the
 * constructor cleared.
 */
#include "platform/StreamWriteCheck.h"

#include <cerrno>
#include <system_error>

namespace platform {

StreamWriteCheck::StreamWriteCheck(std::ostream& stream) : stream_(stream) {
  errno = 0;
}

Status StreamWriteCheck::flush() const {
  stream_.flush();
  if (stream_) {
    return {};
  }
  // Copied at once, before another call can change it.
  const int error = errno;
  if (error == 0) {
    return {Status::Kind::kOther, 0, ""};
  }
  return Status::fromErrorCode(std::error_code(error, std::generic_category()));
}

}  // namespace platform
