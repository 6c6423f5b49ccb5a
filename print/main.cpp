#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Launcher.h"
#include "PrintCommand.h"
#include "platform/CommandLine.h"
#include "platform/Console.h"
#include "platform/Desktop.h"
#include "platform/Terminal.h"

// The same program on every system: the arguments as UTF-8 (read from the UTF-16 command line
// on Windows), and standard output and error carrying UTF-8, also into a Windows console.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
  // Papers dropped onto the program in Explorer: a console window of its own would close before
  // anyone read it, so it goes the launcher's way instead (dialog, browser, message box).
  if (platform::leaveConsoleOfItsOwn()) {
    std::error_code ec;
    return print::runLauncher(arguments, std::filesystem::current_path(ec),
                              platform::Desktop::real());
  }
  platform::Console console;
  return print::runPrintCommand(arguments, console.out(), console.err(),
                                platform::standardErrorIsTerminal());
}
