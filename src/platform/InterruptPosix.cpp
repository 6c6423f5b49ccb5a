#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/EndingSignalsPosix.h"
#include "platform/Interrupt.h"

namespace platform {
namespace {

// The one state a signal handler can reach is state of the whole program: the name to remove,
// written only while the signals are blocked, whether it is armed, and the handlers put in place
// while it is.
std::array<char, 4096> armedPath{};
volatile std::sig_atomic_t pathArmed = 0;
EndingSignalHandlers handlers;

// Only async-signal-safe calls: unlink, sigaction, raise. The signal stays blocked until the
// handler returns, and is then taken with the default action: the program ends as it would have.
extern "C" void removeAndEnd(int signal) {
  if (pathArmed != 0) {
    unlink(armedPath.data());
  }
  endAsTheSignalWould(signal);
}

// Each hold saves the mask it found and gives it back; holds nest.
thread_local sigset_t heldFrom;
thread_local int holds = 0;

void hold() {
  if (holds++ == 0) {
    const sigset_t set = endingSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &heldFrom);
  }
}

void release() {
  if (--holds == 0) {
    pthread_sigmask(SIG_SETMASK, &heldFrom, nullptr);
  }
}

// The ending signal that waits while the signals are held and that the program takes (a blocked
// signal is kept even where it is ignored, and would only be dropped when it is let through), or
// 0 when there is none.
int heldSignal() {
  sigset_t pending;
  if (sigpending(&pending) != 0) {
    return 0;
  }
  for (const int signal : kEndingSignals) {
    struct sigaction now {};
    if (sigismember(&pending, signal) == 1 && sigaction(signal, nullptr, &now) == 0 &&
        now.sa_handler != SIG_IGN) {
      return signal;
    }
  }
  return 0;
}

}  // namespace

InterruptsHeld::InterruptsHeld() {
  hold();
}

InterruptsHeld::~InterruptsHeld() {
  release();
}

// A watch holds the signals as InterruptsHeld does: one that comes waits, pending, until it is
// let through.
InterruptionWatch::InterruptionWatch() {
  hold();
}

InterruptionWatch::~InterruptionWatch() {
  release();
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): asked of a watch held
bool InterruptionWatch::came() const {
  return heldSignal() != 0;
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): asked of a watch held
void InterruptionWatch::endNow() const {
  const int signal = heldSignal();
  // Every hold ends here: the signal reaches the handler of the armed removal, whose end is the
  // signal's default action, or that action itself.
  holds = 0;
  const sigset_t set = endingSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  // Reached only where nothing ended the program: the signal went meanwhile.
  endAsTheSignalWould(signal != 0 ? signal : SIGTERM);
  std::_Exit(128 + (signal != 0 ? signal : SIGTERM));
}

RemovalOnInterrupt::~RemovalOnInterrupt() {
  const InterruptsHeld held;
  disarm();
}

bool RemovalOnInterrupt::arm(const std::filesystem::path& path) {
  if (pathArmed != 0) {
    throw std::logic_error("a second file armed for removal on interruption");
  }
  const std::string& name = path.native();
  if (name.size() >= armedPath.size()) {
    return false;
  }
  std::memcpy(armedPath.data(), name.c_str(), name.size() + 1);
  handlers.install(removeAndEnd);
  pathArmed = 1;
  armed_ = true;
  return true;
}

void RemovalOnInterrupt::disarm() {
  if (!armed_) {
    return;
  }
  pathArmed = 0;
  handlers.restore();
  armed_ = false;
}

}  // namespace platform
