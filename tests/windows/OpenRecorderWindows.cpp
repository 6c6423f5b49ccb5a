#include <fstream>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

// A stand-in browser for the tests: registered for .html in the test's wine prefix, it is what
// the shell starts to open a page. It notes each argument it was given, as UTF-8, one a line,
// in opened-by-shell.txt of its working directory, and ends.
int main(int argc, char** argv) {
  std::ofstream record("opened-by-shell.txt", std::ios::binary | std::ios::app);
  for (const std::string& argument : platform::commandLineArguments(argc, argv)) {
    record << argument << "\n";
  }
  return record.flush() ? 0 : 1;
}
