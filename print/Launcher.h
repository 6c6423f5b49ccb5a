#ifndef MATHPAPER_PRINT_LAUNCHER_H_
#define MATHPAPER_PRINT_LAUNCHER_H_

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Desktop.h"

namespace print {

// The title of every window the launcher shows.
inline constexpr const char* kLauncherTitle = "数学试卷打印";

// mathpaper-print for a teacher who starts it from the desktop, with no console to type into
// or read: a Start-menu entry, files dropped onto the program or onto an entry, 发送到.
//
// `arguments` are options of mathpaper-print, then "--", then the papers (files or folders);
// without "--" every argument that does not begin with "-" is a paper, as when files are
// dropped onto the program itself. Without a paper, `desktop` asks for them in `startFolder`,
// and a cancelled dialog prints nothing. The page is written beside the first paper under the
// next free name and opened through `desktop` (--open); a failure is shown by `desktop` in
// Chinese, naming the file and line, and so is, as a note after the page has opened, what
// mathpaper-print said on a run that printed (an answer 无法确定, a folder entry skipped).
// Returns mathpaper-print's exit status.
int runLauncher(const std::vector<std::string>& arguments, const std::filesystem::path& startFolder,
                platform::Desktop& desktop);

}  // namespace print

#endif  // MATHPAPER_PRINT_LAUNCHER_H_
