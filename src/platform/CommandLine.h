#ifndef MATHPAPER_PLATFORM_COMMANDLINE_H_
#define MATHPAPER_PLATFORM_COMMANDLINE_H_

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name, as UTF-8. `argc` and `argv` are main's; where the
// system keeps the command line in UTF-16 (Windows) it is read from there instead, so that a
// name in any script reaches the program whatever the ANSI code page.
std::vector<std::string> commandLineArguments(int argc, const char* const* argv);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_COMMANDLINE_H_
