#ifndef MATHPAPER_PLATFORM_DESKTOP_H_
#define MATHPAPER_PLATFORM_DESKTOP_H_

// What a program started from the desktop rather than a console needs of the system: a dialog to
// choose files, a message box and the default programs (the browser for a page). Desktop::real() is
// the platform's own; a test hands its own Desktop to the code that takes one, and so sees every
// question and message without a person at the screen.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace platform {

// How a request to open a file with its default program came out: opened, or why not, in terms
// a message can put in words, with the system's own number for it.
struct Opening {
  enum class Kind {
    kOpened,
    kOpenerNotStarted,  // the program that opens files (`opener`) could not be started: `reason`
    kNoProgram,         // no program is set to open this kind of file, or one it needs is missing
    kFileNotFound,      // the system found no such file, or no folder on its path
    kAccessDenied,      // the system refused to open it
    kOutOfResources,    // the system ran out of memory or resources
    kBusy,              // the program was busy or did not answer, or the file is in use
    kBadProgram,        // the program set for this kind of file cannot be run
    kFailed,            // the opener ran and reported another failure
  };

  Kind kind = Kind::kOpened;
  // The program started to open the file ("xdg-open"); empty where the system itself opens it.
  std::string opener;
  // The system's number for the outcome: the opener's exit status (or the signal that ended
  // it, as 128 + its number), ShellExecute's error number; 0 where there is none.
  long long code = 0;
  // Why the opener could not be started, for kOpenerNotStarted.
  Status reason;
  // What the opener itself said of a failure, its last line, in whatever language it speaks:
  // its output is kept off the terminal, and a message quotes it. Empty where it said nothing.
  std::string said;

  bool opened() const { return kind == Kind::kOpened; }
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The implementation of the platform the program was built for; shared and never destroyed.
  static Desktop& real();

  // Lets the user choose one or several paper files in a dialog titled `title` (UTF-8), starting
  // in `folder` (made absolute and plain as the system's shell wants it); where the dialog cannot
  // start there, a note naming the folder comes first. Returns them, or none when the dialog was
  // cancelled or cannot be shown here.
  virtual std::vector<std::filesystem::path> choosePapers(const std::filesystem::path& folder,
                                                          const std::string& title) = 0;

  // Shows `message` (UTF-8) under `title` as an error and returns once the user has read it.
  virtual void showError(const std::string& title, const std::string& message) = 0;

  // Shows `message` (UTF-8) under `title` as a note, not an error, and returns once the user has
  // read it.
  virtual void showNote(const std::string& title, const std::string& message) = 0;

  // Asks the system to open the file `page` with the default program for its kind (a page in
  // the default browser, a Word document in Word or WPS), without a shell between. Returns
  // kOpened once the request was taken, otherwise why it was not. It never waits for long: an
  // opener still busy after a few seconds (one that shows the page itself until it is closed)
  // has taken the request, and is left to go on.
  virtual Opening openPage(const std::filesystem::path& page) = 0;
};

// Whether the system made a console window for this program alone, as Windows does for a
// console program that Explorer starts (a double click, files dropped onto it); the window is
// then closed, so that the program can go on as one started from the desktop. False, and
// nothing done, for a program started from a console or with none (POSIX: always false).
bool leaveConsoleOfItsOwn();

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_DESKTOP_H_
