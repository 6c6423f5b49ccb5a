#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Launcher.h"
#include "platform/Desktop.h"

// mathpaper-print-gui: the desktop's way into mathpaper-print. Built for the GUI subsystem, so
// that no console window opens; it starts in the folder its shortcut names.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return runLauncher(arguments, here, platform::Desktop::real());
}
