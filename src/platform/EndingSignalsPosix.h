#ifndef MATHPAPER_PLATFORM_ENDINGSIGNALSPOSIX_H_
#define MATHPAPER_PLATFORM_ENDINGSIGNALSPOSIX_H_

// The POSIX side of reacting to the signals that end the program from outside, shared by the
// reactions of the platform layer (a temporary file removed, the terminal's echo given back).
// Only the POSIX sources of the platform layer include it.

#include <array>
#include <csignal>

namespace platform {

// Ctrl-C, a request to terminate, the terminal closing, Ctrl-\.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The set of the ending signals.
sigset_t endingSignalSet();

// One reaction to the ending signals: install() puts `handler` in place for each of them that the
// program was not started to ignore (nohup), restore() puts back what was there. A reaction that
// a handler reaches has to be state of the whole program, so objects of this class are too.
class EndingSignalHandlers {
 public:
  // `handler` runs with every ending signal blocked, makes only async-signal-safe calls and ends
  // with endAsTheSignalWould. Call restore() before installing again.
  void install(void (*handler)(int));
  void restore();

 private:
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
};

// Async-signal-safe: the default action of `signal` again, and the signal raised anew, so that
// the program ends as the signal would have ended it.
void endAsTheSignalWould(int signal);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_ENDINGSIGNALSPOSIX_H_
