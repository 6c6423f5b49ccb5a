#include <termios.h>
#include <unistd.h>

#include "platform/Console.h"
#include "platform/EndingSignalsPosix.h"

namespace platform {

// A POSIX terminal, pipe or file already carries the bytes unchanged: the standard streams
// serve as they are.
class Console::Streams {
 public:
  std::istream& input() { return in; }
  std::ostream& output() { return out; }
  std::ostream& error() { return err; }

 private:
  std::istream& in = std::cin;
  std::ostream& out = std::cout;
  std::ostream& err = std::cerr;
};

Console::Console() : streams(std::make_unique<Streams>()) {}
Console::~Console() = default;

std::istream& Console::in() {
  return streams->input();
}

std::ostream& Console::out() {
  return streams->output();
}

std::ostream& Console::err() {
  return streams->error();
}

namespace {

// What a signal handler needs is state of the whole program: the terminal's mode from before the
// typing was hidden, written only while no handler of ours is in place, and those handlers.
termios modeBeforeHiding{};
EndingSignalHandlers restoringHandlers;

// Only async-signal-safe calls: the terminal gets its echo back, then the program ends as the
// signal would have ended it, so that the shell's next command is shown as it is typed.
extern "C" void showTypingAndEnd(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &modeBeforeHiding);
  endAsTheSignalWould(signal);
}

}  // namespace

bool Console::hideTyping(bool hidden) {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) {
    return false;
  }
  if (!hidden) {
    mode.c_lflag |= ECHO;
    const bool shown = tcsetattr(STDIN_FILENO, TCSANOW, &mode) == 0;
    restoringHandlers.restore();
    return shown;
  }
  modeBeforeHiding = mode;
  restoringHandlers.install(showTypingAndEnd);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // TCSAFLUSH: what was typed ahead while the echo was still on is not taken as the secret.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) != 0) {
    restoringHandlers.restore();
    return false;
  }
  return true;
}

}  // namespace platform
