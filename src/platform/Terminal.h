#ifndef MATHPAPER_PLATFORM_TERMINAL_H_
#define MATHPAPER_PLATFORM_TERMINAL_H_

namespace platform {

// Whether the program's standard error is a terminal or console window that a person watches,
// rather than a pipe or a file: a progress line that rewrites itself belongs only there.
bool standardErrorIsTerminal();

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_TERMINAL_H_
