/*
 * Installs, undoes and completes the program's reaction to signals that would end it. install()
 * saves the earlier actions that restore() puts back, and a handler finishes through
 * endAsTheSignalWould().
 */
#include "platform/EndingSignalsPosix.h"

#include <cstddef>

namespace platform {

sigset_t endingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

void EndingSignalHandlers::install(void (*handler)(int)) {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = endingSignalSet();
    sigaction(kEndingSignals[i], nullptr, &previous_[i]);
    // The old action is read first, so an ignored signal is left untouched.
    if (previous_[i].sa_handler != SIG_IGN) {
      sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
}

void EndingSignalHandlers::restore() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
}

void endAsTheSignalWould(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // Inside a handler installed above the signal is blocked, so it stays pending and takes effect
  // when the handler returns.
  raise(signal);
}

}  // namespace platform
