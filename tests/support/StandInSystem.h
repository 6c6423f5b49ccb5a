#ifndef MATHPAPER_TESTS_STANDINSYSTEM_H_
#define MATHPAPER_TESTS_STANDINSYSTEM_H_

// What the stand-in program does that differs per system: StandInPosix.cpp, StandInWindows.cpp.

#include <filesystem>
#include <string>

namespace stand_in {

// This process's id.
long long processId();

// From now on a request to terminate (SIGTERM) is ignored, as by a program that hangs in its
// shutdown. Nothing on Windows, which has no such request.
void ignoreTermination();

// Starts this program again with `argument`, its output nowhere, and leaves it running; false
// when it could not be started.
bool startAgain(const std::string& argument);

// Makes a FIFO at `path`; false where the system has none or it could not be made.
bool makeFifo(const std::filesystem::path& path);

}  // namespace stand_in

#endif  // MATHPAPER_TESTS_STANDINSYSTEM_H_
