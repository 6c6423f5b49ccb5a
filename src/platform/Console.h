#ifndef MATHPAPER_PLATFORM_CONSOLE_H_
#define MATHPAPER_PLATFORM_CONSOLE_H_

#include <iostream>
#include <memory>

// The process's standard input, output and error as streams of UTF-8 bytes, whatever they are
// connected to. A console is read and written in its own character set by the platform's
// means; a pipe or a file carries the bytes unchanged, with no line-end translation.
class Console {
 public:
  // Sets the standard streams up; make one, early in main, and keep it for the whole run.
  Console();
  ~Console();

  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The streams live as long as the Console. Input is tied to output, which is flushed before
  // each read; error is unbuffered.
  std::istream& in();
  std::ostream& out();
  std::ostream& err();

 private:
  class Streams;
  std::unique_ptr<Streams> streams;
};

#endif  // MATHPAPER_PLATFORM_CONSOLE_H_
