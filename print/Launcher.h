#ifndef MATHPAPER_PRINT_LAUNCHER_H_
#define MATHPAPER_PRINT_LAUNCHER_H_

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "sheets/Format.h"

namespace print {

// The title of every window the launcher shows when it makes a document of `format`: 数学试卷打印
// for the page to print, 数学试卷生成 Word 文档 and 数学试卷生成 PDF.
std::string launcherTitle(sheets::Format format);

// mathpaper-print for a teacher who starts it from the desktop, with no console to type into
// or read: a Start-menu entry, files dropped onto the program or onto an entry, 发送到.
//
// `arguments` are options of mathpaper-print, then "--", then the papers (files or folders);
// without "--" every argument that does not begin with "-" is a paper, as when files are
// dropped onto the program itself. Without a paper, `desktop` asks for them in `startFolder`,
// and a cancelled dialog writes nothing. The document (the format the options ask for) is written
// beside the first paper under the next free name and opened through `desktop` (--open); a
// failure is shown by `desktop` in Chinese, naming the file and line, and so is, as a note after
// the document has opened, what mathpaper-print said on a run that wrote it (an answer 无法确定, a
// folder entry skipped). The dialog and the messages speak of printing for the page only, and
// of the document made for a Word document or a PDF; a PDF that no browser made says to print
// the page from the Start menu instead. Returns mathpaper-print's exit status.
int runLauncher(const std::vector<std::string>& arguments, const std::filesystem::path& startFolder,
                platform::Desktop& desktop);

}  // namespace print

#endif  // MATHPAPER_PRINT_LAUNCHER_H_
