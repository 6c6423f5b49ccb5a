#include <termios.h>
#include <unistd.h>

#include "platform/Console.h"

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

bool Console::hideTyping(bool hidden) {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) {
    return false;
  }
  if (hidden) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  } else {
    mode.c_lflag |= ECHO;
  }
  // TCSAFLUSH: what was typed ahead while the echo was still on is not taken as the secret.
  return tcsetattr(STDIN_FILENO, hidden ? TCSAFLUSH : TCSANOW, &mode) == 0;
}
