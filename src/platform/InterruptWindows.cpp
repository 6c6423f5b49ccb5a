#include <windows.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/Interrupt.h"

namespace platform {
namespace {

// Windows runs a console control handler on a thread of its own, so the name to remove is
// state of the whole program, guarded by one lock that every hold takes too: the handler waits
// while a file is being created or moved, then sees either no name or the right one.
std::recursive_mutex armedLock;
std::wstring armedPath;
bool pathArmed = false;

BOOL WINAPI removeAndEnd(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      const std::lock_guard<std::recursive_mutex> lock(armedLock);
      if (pathArmed) {
        DeleteFileW(armedPath.c_str());
        pathArmed = false;
      }
      break;
    }
    default:
      break;
  }
  return FALSE;  // the next handler, at last the system's, ends the program as it would have
}

// The watches: the console's ending events are taken by watchEnding while any watch lives, told
// by came(), and acted on by the program itself (endNow). A closing console waits for that, as
// long as the system lets it: about five seconds.
std::atomic<int> watches{0};
std::atomic<bool> endingCame{false};
const HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
constexpr DWORD kMostCloseWaitMs = 4500;

BOOL WINAPI watchEnding(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      endingCame = true;
      return TRUE;  // the program ends itself once it has cleaned up
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      endingCame = true;
      // The system ends the program when this returns.
      WaitForSingleObject(ended, kMostCloseWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

// What Windows gives a console program that Ctrl-C ends.
constexpr UINT kEndedByControlC = 0xC000013AU;

}  // namespace

InterruptionWatch::InterruptionWatch() {
  if (watches++ == 0) {
    SetConsoleCtrlHandler(watchEnding, TRUE);
  }
}

InterruptionWatch::~InterruptionWatch() {
  if (--watches == 0) {
    SetConsoleCtrlHandler(watchEnding, FALSE);
    if (endingCame) {
      endNow();
    }
  }
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): asked of a watch held
bool InterruptionWatch::came() const {
  return endingCame;
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): asked of a watch held
void InterruptionWatch::endNow() const {
  {
    const std::lock_guard<std::recursive_mutex> lock(armedLock);
    if (pathArmed) {
      DeleteFileW(armedPath.c_str());
      pathArmed = false;
    }
  }
  SetEvent(ended);
  ExitProcess(kEndedByControlC);
}

InterruptsHeld::InterruptsHeld() {
  armedLock.lock();
}

InterruptsHeld::~InterruptsHeld() {
  armedLock.unlock();
}

RemovalOnInterrupt::~RemovalOnInterrupt() {
  const InterruptsHeld held;
  disarm();
}

bool RemovalOnInterrupt::arm(const std::filesystem::path& path) {
  const InterruptsHeld held;
  if (pathArmed) {
    throw std::logic_error("a second file armed for removal on interruption");
  }
  // Kept whole: the handler resolves a relative name against the same current directory.
  armedPath = path.native();
  pathArmed = true;
  armed_ = true;
  SetConsoleCtrlHandler(removeAndEnd, TRUE);
  return true;
}

void RemovalOnInterrupt::disarm() {
  const InterruptsHeld held;
  if (!armed_) {
    return;
  }
  SetConsoleCtrlHandler(removeAndEnd, FALSE);
  pathArmed = false;
  armed_ = false;
}

}  // namespace platform
