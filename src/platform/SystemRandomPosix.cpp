#include <unistd.h>

#include <algorithm>

#include "platform/SystemRandom.h"

namespace platform {

bool systemRandom(unsigned char* buffer, std::size_t size) {
  // getentropy gives at most 256 bytes a call.
  constexpr std::size_t kMostPerCall = 256;
  while (size > 0) {
    const std::size_t chunk = std::min(size, kMostPerCall);
    if (getentropy(buffer, chunk) != 0) {
      return false;
    }
    buffer += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace platform
