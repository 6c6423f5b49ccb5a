#include "platform/Console.h"

// A POSIX terminal, pipe or file already carries the bytes unchanged: the standard streams
// serve as they are.
class Console::Streams {
 public:
  std::istream& input() { return in; }
  std::ostream& output() { return out; }
  std::ostream& error() { return err; }

 private:
  std::istream& in = std::cin;
  std::ostream& out = std::cout;
  std::ostream& err = std::cerr;
};

Console::Console() : streams(std::make_unique<Streams>()) {}
Console::~Console() = default;

std::istream& Console::in() {
  return streams->input();
}

std::ostream& Console::out() {
  return streams->output();
}

std::ostream& Console::err() {
  return streams->error();
}
