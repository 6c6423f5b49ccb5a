#include "platform/Console.h"

// A POSIX terminal, pipe or file already passes bytes through unchanged.
class Console::Streams {};

Console::Console() = default;
Console::~Console() = default;

std::istream& Console::in() {
  return std::cin;
}

std::ostream& Console::out() {
  return std::cout;
}

std::ostream& Console::err() {
  return std::cerr;
}
