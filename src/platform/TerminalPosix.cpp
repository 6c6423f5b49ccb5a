/*
 * Asks isatty whether the descriptor of standard error is a terminal.
 */
#include <unistd.h>

#include "platform/Terminal.h"

namespace platform {

bool standardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace platform
