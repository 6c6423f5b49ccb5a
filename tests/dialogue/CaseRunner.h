#ifndef MATHPAPER_TESTS_DIALOGUE_CASERUNNER_H_
#define MATHPAPER_TESTS_DIALOGUE_CASERUNNER_H_

// One dialogue case from start to end: a fresh root with the case's account file and fixture,
// one run of the program with the typed input, and every check of what it wrote and left.

#include <ctime>
#include <string>
#include <vector>

#include "CaseFile.h"

namespace dialogue {

// What runs the program, and where.
struct Settings {
  std::vector<std::string> command;  // launcher words (may be none), then the program
  std::string platform;              // what the program is built for: "linux", "windows" ...
  int timeoutSeconds = 10;
};

// The settings this build was configured with (the program, its launcher, the platform).
Settings configuredSettings();

// The line end of the text files the program of `settings` writes, its system's: "\r\n" for
// Windows, "\n" elsewhere.
std::string lineEndOf(const Settings& settings);

// The result of one case: skipped for a reason, or checked with these faults (none: passed).
struct Verdict {
  std::string skipped;
  std::vector<std::string> faults;
};

// Runs `c` under `settings`. Throws CaseError for a malformed case.
Verdict runCase(const Case& c, const Settings& settings);

// The fault when `actual`, the text of `stream`, does not match the pattern `expected`, else
// empty; the time stamps it matched are added to `times`.
std::string textFault(const std::string& stream, const std::string& expected,
                      const std::string& actual, std::vector<std::string>& times);

}  // namespace dialogue

#endif  // MATHPAPER_TESTS_DIALOGUE_CASERUNNER_H_
