#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Launcher.h"
#include "platform/CommandLine.h"
#include "platform/Desktop.h"

// mathpaper-print-gui: the desktop's way into mathpaper-print. Built for the GUI subsystem, so
// that no console window opens; it starts in the folder its shortcut names.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  // mathpaper writes its papers to ..\paper beside its working folder: the zip's program is
  // started in its own folder, the Start-menu entries in the papers' folder itself.
  const fs::path papers = (here / ".." / "paper").lexically_normal();
  return print::runLauncher(arguments, fs::is_directory(papers, ec) ? papers : here,
                            platform::Desktop::real());
}
