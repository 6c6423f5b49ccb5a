#include <string>
#include <vector>

#include "PrintCommand.h"
#include "platform/Console.h"
#include "platform/Desktop.h"
#include "platform/Terminal.h"

// The same program on every system: the arguments as UTF-8 (read from the UTF-16 command line
// on Windows), and standard output and error carrying UTF-8, also into a Windows console.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
  Console console;
  return runPrintCommand(arguments, console.out(), console.err(),
                         platform::standardErrorIsTerminal());
}
