#include <windows.h>

#include "platform/Terminal.h"

namespace platform {

// A console handle answers GetConsoleMode; a pipe, a file or the null device does not.
bool standardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace platform
