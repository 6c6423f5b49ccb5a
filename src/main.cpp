#include <exception>
#include <iostream>

#include "Application.h"
#include "options/Options.h"
#include "platform/CommandLine.h"
#include "platform/Console.h"

int main(int argc, char** argv) {
  platform::Console console;
  const options::Options options(platform::commandLineArguments(argc, argv));
  if (!options.asksForDialogue()) {
    return options.run(console);
  }
  // The dialogue: a standard exception that escapes it ends the program with status -1.
  try {
    Application application(console.in(), console.out(), console.err());
    application.run();
  } catch (const std::exception& e) {
    console.err() << "Error: " << e.what() << std::endl;
    return -1;
  }
  return 0;
}
