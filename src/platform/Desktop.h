#ifndef MATHPAPER_PLATFORM_DESKTOP_H_
#define MATHPAPER_PLATFORM_DESKTOP_H_

// What a program started from the desktop rather than a console needs of the system: a dialog to
// choose files, a message box and the default programs (the browser for a page). Desktop::real() is
// the platform's own; a test hands its own Desktop to the code that takes one, and so sees every
// question and message without a person at the screen.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The implementation of the platform the program was built for; shared and never destroyed.
  static Desktop& real();

  // Lets the user choose one or several paper files, starting in `folder` (made absolute and
  // plain as the system's shell wants it); where the dialog cannot start there, a note naming
  // the folder comes first. Returns them, or none when the dialog was cancelled or cannot be
  // shown here.
  virtual std::vector<std::filesystem::path> choosePapers(const std::filesystem::path& folder) = 0;

  // Shows `message` (UTF-8) under `title` as an error and returns once the user has read it.
  virtual void showError(const std::string& title, const std::string& message) = 0;

  // Shows `message` (UTF-8) under `title` as a note, not an error, and returns once the user has
  // read it.
  virtual void showNote(const std::string& title, const std::string& message) = 0;

  // Asks the system to open the file `page` with the default program for its kind (a page in
  // the default browser, a Word document in Word or WPS), without a shell between. Returns an
  // empty string once the request was taken, otherwise why it was not (UTF-8).
  virtual std::string openPage(const std::filesystem::path& page) = 0;
};

// Whether the system made a console window for this program alone, as Windows does for a
// console program that Explorer starts (a double click, files dropped onto it); the window is
// then closed, so that the program can go on as one started from the desktop. False, and
// nothing done, for a program started from a console or with none (POSIX: always false).
bool leaveConsoleOfItsOwn();

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_DESKTOP_H_
