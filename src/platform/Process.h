#ifndef MATHPAPER_PLATFORM_PROCESS_H_
#define MATHPAPER_PLATFORM_PROCESS_H_

// Running another program to its end, as the system starts one: directly, with no shell between,
// so that no character of an argument can mean anything but itself, within a deadline, and never
// beyond this program's own end.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace platform {

// A program to run.
struct ProgramRun {
  // The program's file, as found (no search of the PATH).
  std::filesystem::path program;
  // Its arguments after its name, UTF-8.
  std::vector<std::string> arguments;
  // How long it may take: past that, it and every process it started are ended.
  std::chrono::milliseconds deadline{60000};
  // How long it is given to end by itself once asked to (POSIX: SIGTERM), before it and every
  // process it started are killed.
  std::chrono::milliseconds grace{2000};
  // Where it keeps its own temporary files (TMPDIR; TMP and TEMP on Windows), so that what it
  // leaves there when it is ended goes with that folder; empty for the system's own.
  std::filesystem::path temporaryFolder;
};

// How a program's run ended.
struct ProgramOutcome {
  enum class Ending {
    kExited,        // by itself, with `code` as its exit status
    kSignalled,     // by the signal `code` (POSIX)
    kPastDeadline,  // ended by this program at the deadline
    kInterrupted,   // ended by this program because this program was interrupted
    kNotStarted,    // the system did not start it, for `reason`
  };
  Ending ending = Ending::kNotStarted;
  int code = 0;
  Status reason;
};

// Starts `run.program` with its arguments, its standard input, output and error on the null
// device and no console window, and waits until it ends. It and every process it started are
// ended when the deadline passes, and when this program is interrupted meanwhile
// (InterruptionWatch). A caller with more to clean up after an interruption holds a watch of its
// own across the call: the interruption is then still to act on once this returns, and the
// caller ends the program when it is done (InterruptionWatch::endNow).
ProgramOutcome runProgram(const ProgramRun& run);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_PROCESS_H_
