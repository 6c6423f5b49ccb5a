#include <exception>
#include <iostream>

#include "Application.h"
#include "platform/Console.h"

int main() {
  Console console;
  try {
    Application application(console.in(), console.out(), console.err());
    application.run();
  } catch (const std::exception& e) {
    console.err() << "Error: " << e.what() << std::endl;
    return -1;
  }
  return 0;
}
