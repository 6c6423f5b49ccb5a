#include "platform/StreamWriteCheck.h"

#include <cerrno>
#include <system_error>

namespace platform {

StreamWriteCheck::StreamWriteCheck() {
  errno = 0;
}

Status StreamWriteCheck::flush(std::ostream& stream) const {
  stream.flush();
  if (stream) {
    return {};
  }
  const int error = errno;
  if (error == 0) {
    return {Status::Kind::kOther, 0, ""};
  }
  return Status::fromErrorCode(std::error_code(error, std::generic_category()));
}

}  // namespace platform
