/*
 * Fills a buffer with random bytes from the system's preferred generator, in pieces whose length
 * fits the ULONG that BCryptGenRandom takes.
 */
#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <algorithm>
#include <limits>

#include "platform/SystemRandom.h"

namespace platform {

bool systemRandom(unsigned char* buffer, std::size_t size) {
  constexpr std::size_t kMostPerCall = std::numeric_limits<ULONG>::max();
  while (size > 0) {
    const std::size_t chunk = std::min(size, kMostPerCall);
    // A null algorithm handle is valid only together with this flag.
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, buffer, static_cast<ULONG>(chunk),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      return false;
    }
    buffer += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace platform
