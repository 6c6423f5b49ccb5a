#ifndef MATHPAPER_TESTS_DIALOGUE_PAPERCHECKS_H_
#define MATHPAPER_TESTS_DIALOGUE_PAPERCHECKS_H_

// What a run left below the case root, judged against the case: nothing laid out beforehand
// changed, and every new file is one of the papers the case lists, in the paper format, of the
// level asked for and free of repeats. Each check returns its faults as messages; none means
// the files are as the case wants them.

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "CaseFile.h"
#include "Sandbox.h"

namespace dialogue {

// The difference between two snapshots of one root.
struct TreeChange {
  std::vector<std::string> faults;    // entries gone or changed, new entries of other kinds
  std::vector<std::string> files;     // new regular files, in path order
  std::set<std::string> directories;  // new directories
};

// How `after` differs from `before`: every earlier entry must still be there unchanged.
TreeChange diffTrees(const Tree& before, const Tree& after);

// The faults of the paper at `path` of `after` against `wanted`: its layout with `lineEnd`
// after each line (the line end of the program's system), its count of questions and the
// grammar of each question at the wanted level. Each question is added to `account`, the
// questions the account has so far; a repeat is a fault.
std::vector<std::string> paperFaults(const Tree& after, const std::string& path,
                                     const ExpectedPaper& wanted, std::set<std::string>& account,
                                     const std::string& lineEnd);

// The fault when the papers of the directory of `paper` that share its time stamp are not
// numbered without a gap (the stamp, then _2, _3 ...); empty otherwise.
std::string numberingFault(const Tree& after, const std::string& paper);

// True when `stamp` is a time stamp the program could write for a local time from `start` to
// `end` (both included): a name or a message of a run that took that long.
bool isStampOfRun(const std::string& stamp, std::time_t start, std::time_t end);

// Every fault of the files a run of `c` left, between the moments `start` and `end` of the
// run (both included), which the time stamps in the new names must lie within; the papers' lines
// end in `lineEnd`.
std::vector<std::string> fileFaults(const Case& c, const Tree& before, const Tree& after,
                                    std::time_t start, std::time_t end, const std::string& lineEnd);

}  // namespace dialogue

#endif  // MATHPAPER_TESTS_DIALOGUE_PAPERCHECKS_H_
