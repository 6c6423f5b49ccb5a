#ifndef MATHPAPER_PLATFORM_PROCESS_H_
#define MATHPAPER_PLATFORM_PROCESS_H_

// Running another program to its end, as the system starts one: directly, with no shell between,
// so that no character of an argument can mean anything but itself, and within a deadline.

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
};

// How a program's run ended.
struct ProgramOutcome {
  enum class Ending {
    kExited,        // by itself, with `code` as its exit status
    kSignalled,     // by the signal `code` (POSIX)
    kPastDeadline,  // ended by this program at the deadline
    kNotStarted,    // the system did not start it, for `reason`
  };
  Ending ending = Ending::kNotStarted;
  int code = 0;
  Status reason;
};

// Starts `run.program` with its arguments, its standard input, output and error on the null
// device and no console window, and waits until it ends or the deadline passes, when it and the
// processes it started are ended.
ProgramOutcome runProgram(const ProgramRun& run);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_PROCESS_H_
