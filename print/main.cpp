#include <iostream>
#include <string>
#include <vector>

#include "PrintCommand.h"
#include "platform/Terminal.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return runPrintCommand(arguments, std::cout, std::cerr, platform::standardErrorIsTerminal());
}
