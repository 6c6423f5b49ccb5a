#ifndef MATHPAPER_PLATFORM_CONSOLE_H_
#define MATHPAPER_PLATFORM_CONSOLE_H_

#include <iostream>
#include <memory>

namespace platform {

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

  // Stops (`hidden` true) or restarts (false) the echo of what is typed, when the input is a
  // terminal or a console; lines are still read whole, as in(). True when the input is one and
  // its echo was changed; false for a pipe or a file, which shows nothing anyway. A signal that
  // ends the program while the typing is hidden (Ctrl-C) gives the terminal its echo back first.
  static bool hideTyping(bool hidden);

 private:
  class Streams;
  std::unique_ptr<Streams> streams;
};

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_CONSOLE_H_
