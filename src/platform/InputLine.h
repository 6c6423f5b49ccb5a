#ifndef MATHPAPER_PLATFORM_INPUTLINE_H_
#define MATHPAPER_PLATFORM_INPUTLINE_H_

#include <istream>
#include <string>

namespace platform {

// Reads one line that the user typed, or one line of the account file, from `in` into `line`,
// without its line end. A carriage return right before the line feed belongs to the line end,
// as a text stream reads it on Windows, so both systems read a typed line and users.txt alike.
// False when no line could be read.
bool readInputLine(std::istream& in, std::string& line);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_INPUTLINE_H_
