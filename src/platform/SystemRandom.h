#ifndef MATHPAPER_PLATFORM_SYSTEMRANDOM_H_
#define MATHPAPER_PLATFORM_SYSTEMRANDOM_H_

#include <cstddef>

namespace platform {

// Fills the `size` bytes at `buffer` from the operating system's random source, the one meant
// for keys and salts (getentropy, BCryptGenRandom). False, with the buffer undefined, when the
// system gives none.
bool systemRandom(unsigned char* buffer, std::size_t size);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_SYSTEMRANDOM_H_
