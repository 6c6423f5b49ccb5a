#ifndef MATHPAPER_PLATFORM_INTERRUPT_H_
#define MATHPAPER_PLATFORM_INTERRUPT_H_

// A temporary file that must not outlive the program even when it is ended from outside: by
// Ctrl-C, a request to terminate (SIGTERM), or its terminal or console window closing (SIGHUP,
// CTRL_CLOSE_EVENT). The system runs the program's reaction to those at any moment, in a signal
// handler on POSIX or on a thread of its own on Windows, so the name to remove is prepared in
// advance and the reaction only removes it and lets the program end as it would have.

#include <filesystem>

namespace platform {

// Interruptions held off for its lifetime: one that comes meanwhile takes effect when the last
// hold ends. Create a temporary file and arm its removal under one hold, and move it to its name
// and disarm under another, so that no interruption falls between the two steps.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

// Interruptions watched for its lifetime, for work that leaves behind what no reaction prepared
// in advance can remove: a folder of any depth, programs started meanwhile. An interruption that
// comes meanwhile does not end the program at once; came() tells it, and the program cleans up,
// then calls endNow(). One that is not acted on takes effect when the last watch ends. An
// interruption that the program was started to ignore (nohup) is never told. Watches nest.
class InterruptionWatch {
 public:
  InterruptionWatch();
  ~InterruptionWatch();
  InterruptionWatch(const InterruptionWatch&) = delete;
  InterruptionWatch& operator=(const InterruptionWatch&) = delete;

  // Whether an interruption has come and not yet taken effect.
  bool came() const;

  // Lets the interruption that came take effect now: the file armed for removal
  // (RemovalOnInterrupt) is removed, and the program ends as the interruption ends a program
  // (POSIX: by the signal, status 128 + its number to a shell). Call it only when came() holds.
  [[noreturn]] void endNow() const;
};

// While armed, an interruption removes the file `path` before the program ends. One file at a
// time in the whole program: arming a second one while one is armed throws std::logic_error.
// Arm and disarm while interruptions are held.
class RemovalOnInterrupt {
 public:
  RemovalOnInterrupt() = default;
  // Disarms.
  ~RemovalOnInterrupt();
  RemovalOnInterrupt(const RemovalOnInterrupt&) = delete;
  RemovalOnInterrupt& operator=(const RemovalOnInterrupt&) = delete;

  // From now on an interruption removes `path`. False, and nothing armed, when the name is too
  // long to keep in advance (no file of that name can be created then either).
  bool arm(const std::filesystem::path& path);
  // An interruption removes nothing any more. Nothing happens when nothing is armed.
  void disarm();

 private:
  bool armed_ = false;
};

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_INTERRUPT_H_
