#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>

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

namespace {

// The signals that end the program from outside while a secret is typed: Ctrl-C, a request to
// terminate, the terminal closing, Ctrl-\.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler needs is state of the whole program: the terminal's mode from before the
// typing was hidden, and the handlers that were there. Written only while no handler of ours is
// installed.
termios modeBeforeHiding{};
std::array<struct sigaction, kEndingSignals.size()> previousActions{};

// Only async-signal-safe calls: the terminal gets its echo back, then the program ends as the
// signal would have ended it, so that the shell's next command is shown as it is typed.
extern "C" void showTypingAndEnd(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &modeBeforeHiding);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

void installRestoringHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = showTypingAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (previousActions[i].sa_handler != SIG_IGN) {
      sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
}

void restorePreviousHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &previousActions[i], nullptr);
  }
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
    restorePreviousHandlers();
    return shown;
  }
  modeBeforeHiding = mode;
  installRestoringHandlers();
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // TCSAFLUSH: what was typed ahead while the echo was still on is not taken as the secret.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) != 0) {
    restorePreviousHandlers();
    return false;
  }
  return true;
}
