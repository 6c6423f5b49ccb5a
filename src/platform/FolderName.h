#ifndef MATHPAPER_PLATFORM_FOLDERNAME_H_
#define MATHPAPER_PLATFORM_FOLDERNAME_H_

#include <string>

namespace platform {

// `name` as Windows can carry it as a folder name, each offending part replaced by "user": every
// character of <>:"|?* and every control character; a reserved device name (CON, PRN, AUX, NUL,
// COM0 to COM9, LPT0 to LPT9, in any case) that is the whole name or stands before its first
// dot, blanks before that dot included in the test; and then every dot or blank at the end of
// the name, which Windows would drop. Any other name comes back unchanged.
std::string windowsFolderName(const std::string& name);

// The folder name that the system the program runs on can create for the ASCII name `name`:
// windowsFolderName(name) on Windows, `name` itself on POSIX systems.
std::string systemFolderName(const std::string& name);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_FOLDERNAME_H_
