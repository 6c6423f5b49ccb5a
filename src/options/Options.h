#ifndef MATHPAPER_OPTIONS_OPTIONS_H_
#define MATHPAPER_OPTIONS_OPTIONS_H_

#include <string>
#include <vector>

#include "platform/Console.h"

namespace options {

// The program's command line: the dialogue when it is empty, otherwise one of the modes that
// run instead of it (--help, --version, --hash-password, --check-users, with --wait) or a
// usage error. The dialogue itself is main's to run.
class Options {
 public:
  // Reads the arguments after the program's name as one mode: --version, --check-users (with
  // --wait and one file name) or --hash-password (with --wait), whichever comes first; --help
  // asked anywhere wins; the first argument not understood makes it a usage error.
  explicit Options(const std::vector<std::string>& arguments);

  // True when the command line asks for the dialogue.
  bool asksForDialogue() const { return request == Request::kDialogue; }

  // Carries out the mode asked for on `console` and returns the program's exit status. Not
  // for the dialogue.
  int run(platform::Console& console) const;

 private:
  enum class Request { kDialogue, kHelp, kVersion, kHashPassword, kCheckUsers, kUnknown };

  Request request = Request::kDialogue;
  std::string file = "users.txt";  // the account file to check
  bool wait = false;
  std::string unknown;     // the first argument not understood, for kUnknown
  bool waitAlone = false;  // the argument not understood is a --wait without a mode to wait in
};

}  // namespace options

#endif  // MATHPAPER_OPTIONS_OPTIONS_H_
