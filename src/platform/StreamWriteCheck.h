#ifndef MATHPAPER_PLATFORM_STREAMWRITECHECK_H_
#define MATHPAPER_PLATFORM_STREAMWRITECHECK_H_

#include <ostream>

#include "platform/Status.h"

namespace platform {

// Whether what was written to a stream reached it, with the system's reason when it did not.
// A standard stream reports only that a write failed; the C runtime keeps the reason (errno),
// which only the platform layer reads. Make one right before the writes it is to judge.
class StreamWriteCheck {
 public:
  // Checks the writes to `stream`, which must outlive the check, from now on: forgets any reason
  // the system gave before, so that one found later belongs to those writes.
  explicit StreamWriteCheck(std::ostream& stream);

  // Flushes the stream. Success when everything written to it so far has reached it;
  // otherwise a failure with the system's reason where the system gave one, or kOther with
  // error number 0 and no text where it gave none (a stream that is no file).
  Status flush() const;

 private:
  std::ostream& stream_;
};

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_STREAMWRITECHECK_H_
