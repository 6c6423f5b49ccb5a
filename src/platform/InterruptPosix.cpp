#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "platform/Interrupt.h"

namespace platform {
namespace {

// The signals that end the program from outside: Ctrl-C, a request to terminate, the terminal
// closing, Ctrl-\.
constexpr std::array<int, 4> kInterruptions = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The one state a signal handler can reach is state of the whole program: the name to remove,
// written only while the signals are blocked, and whether it is armed.
std::array<char, 4096> armedPath{};
volatile std::sig_atomic_t pathArmed = 0;
std::array<struct sigaction, kInterruptions.size()> previousActions{};

sigset_t interruptionSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kInterruptions) {
    sigaddset(&set, signal);
  }
  return set;
}

// Only async-signal-safe calls: unlink, sigaction, raise. The signal stays blocked until the
// handler returns, and is then taken with the default action: the program ends as it would have.
extern "C" void removeAndEnd(int signal) {
  if (pathArmed != 0) {
    unlink(armedPath.data());
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

void installHandlers() {
  for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    action.sa_mask = interruptionSet();
    sigaction(kInterruptions[i], nullptr, &previousActions[i]);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (previousActions[i].sa_handler != SIG_IGN) {
      sigaction(kInterruptions[i], &action, nullptr);
    }
  }
}

void restoreHandlers() {
  for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
    sigaction(kInterruptions[i], &previousActions[i], nullptr);
  }
}

// Each hold saves the mask it found and gives it back; holds nest.
thread_local sigset_t heldFrom;
thread_local int holds = 0;

}  // namespace

InterruptsHeld::InterruptsHeld() {
  if (holds++ == 0) {
    const sigset_t set = interruptionSet();
    pthread_sigmask(SIG_BLOCK, &set, &heldFrom);
  }
}

InterruptsHeld::~InterruptsHeld() {
  if (--holds == 0) {
    pthread_sigmask(SIG_SETMASK, &heldFrom, nullptr);
  }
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
  installHandlers();
  pathArmed = 1;
  armed_ = true;
  return true;
}

void RemovalOnInterrupt::disarm() {
  if (!armed_) {
    return;
  }
  pathArmed = 0;
  restoreHandlers();
  armed_ = false;
}

}  // namespace platform
