#ifndef MATHPAPER_PLATFORM_DESKTOP_H_
#define MATHPAPER_PLATFORM_DESKTOP_H_

// What a program started from the desktop rather than a console needs of the system: the
// arguments it was started with, a dialog to choose files, a message box and the default
// browser. Desktop::real() is the platform's own; a test hands its own Desktop to the code
// that takes one, and so sees every question and message without a person at the screen.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The implementation of the platform the program was built for; shared and never destroyed.
  static Desktop& real();

  // Lets the user choose one or several paper files, starting in `folder`. Returns them, or
  // none when the dialog was cancelled or cannot be shown here.
  virtual std::vector<std::filesystem::path> choosePapers(const std::filesystem::path& folder) = 0;

  // Shows `message` (UTF-8) under `title` as an error and returns once the user has read it.
  virtual void showError(const std::string& title, const std::string& message) = 0;

  // Asks the system to open the page `page` in the default browser, without a shell between.
  // Returns an empty string once the request was taken, otherwise why it was not (UTF-8).
  virtual std::string openPage(const std::filesystem::path& page) = 0;
};

// The arguments after the program's name, as UTF-8. `argc` and `argv` are main's; where the
// system keeps the command line in UTF-16 (Windows) it is read from there instead, so that a
// name in any script reaches the program whatever the ANSI code page.
std::vector<std::string> commandLineArguments(int argc, const char* const* argv);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_DESKTOP_H_
