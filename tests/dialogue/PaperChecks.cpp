/*
 * Compares two snapshots of a directory tree, taken before and after a run, and returns what does
 * not fit the case as a list of messages. fileFaults drives the rest: diffTrees splits the
 * differences, inOrder sorts the new files by time, and matchPattern pairs them with the expected
 * papers. Each paired file then goes through paperFaults and numberingFault. The sets of questions
 * per directory start from the earlier history files and grow with each paper checked, so a repeat
 * is reported against the paper checked later.
 */
#include "PaperChecks.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "PaperFormat.h"
#include "Patterns.h"
#include "QuestionGrammar.h"
#include "StringUtil.h"
#include "TimeStamp.h"

namespace fs = std::filesystem;

namespace dialogue {

namespace {

struct PaperFile {
  std::string path;
  // Tuples compare field by field, so the copy number counts only between equal times and the path
  // only settles what is left. As numbers, copy 2 comes before copy 10; as text, "_10" would come
  // before "_2".
  std::tuple<std::time_t, int, std::string> order;  // time stamp, copy number, path
};

// Sorts the new files by the moment their names give, so that the case lists its papers in the
// order it ordered them.
std::vector<PaperFile> inOrder(const std::vector<std::string>& paths) {
  std::vector<PaperFile> files;
  for (const std::string& path : paths) {
    const std::string name = fs::path(path).filename().string();
    const std::size_t length = scanTime(name, 0);
    std::optional<std::time_t> when;
    // A stamp without a suffix is the first paper of its second, so it sorts ahead of the one
    // ending in _2.
    int copy = 1;
    if (length != 0) {
      when = test_support::timeOfStamp(name.substr(0, length));
      if (name.compare(length, 1, "_") == 0 && scanCopy(name, length + 1) != 0) {
        // stoi stops at the first character that is no digit, so "2.txt" gives 2; the scanCopy
        // test before it makes sure there is a digit to read.
        copy = std::stoi(name.substr(length + 1));
      }
    }
    // A name without a readable stamp gets a late time instead of being dropped, so it still takes
    // part in the matching and can be reported.
    files.push_back({path, {when.value_or(0x7fffffff), copy, path}});
  }
  std::sort(files.begin(), files.end(),
            [](const PaperFile& a, const PaperFile& b) { return a.order < b.order; });
  return files;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A path without a slash gives an empty string, which is what ends the climb through the parents
  // in fileFaults.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  return path.substr(path.rfind('/') + 1);
}

// The questions each account directory already holds: what a login reads from the files laid
// out there before the run.
std::map<std::string, std::set<std::string>> historyBefore(const Tree& before) {
  std::map<std::string, std::set<std::string>> seen;
  for (const auto& [path, entry] : before) {
    if (entry.type == fs::file_type::regular && test_support::isHistoryFileName(nameOf(path))) {
      const std::vector<std::string> history = test_support::historyOf(entry.data);
      // Several history files of one directory end up in one set, so a question counts as seen
      // whichever file held it.
      seen[directoryOf(path)].insert(history.begin(), history.end());
    }
  }
  return seen;
}

}  // namespace

TreeChange diffTrees(const Tree& before, const Tree& after) {
  TreeChange change;
  for (const auto& [path, entry] : before) {
    const auto now = after.find(path);
    if (now == after.end()) {
      change.faults.push_back(std::string("the ") + kindName(entry.type) + " " + path + " is gone");
    } else if (now->second.type != entry.type || now->second.data != entry.data) {
      change.faults.push_back(std::string("the ") + kindName(entry.type) + " " + path +
                              " was changed; now:\n" + visible(now->second.data));
    }
  }
  for (const auto& [path, entry] : after) {
    // Entries present in both snapshots were already compared by the first loop; only new ones are
    // sorted by kind here.
    if (before.count(path) != 0) {
      continue;
    }
    if (entry.type == fs::file_type::directory) {
      change.directories.insert(path);
    } else if (entry.type == fs::file_type::regular) {
      change.files.push_back(path);
    } else {
      change.faults.push_back(std::string("the run left the ") + kindName(entry.type) + " " + path);
    }
  }
  return change;
}

std::vector<std::string> paperFaults(const Tree& after, const std::string& path,
                                     const ExpectedPaper& wanted, std::set<std::string>& account,
                                     const std::string& lineEnd) {
  std::vector<std::string> faults;
  std::vector<std::string> questions;
  // at() throws for an unknown path, so `path` has to be a key of `after`; fileFaults takes it
  // from the new files of that same snapshot.
  const std::string& content = after.at(path).data;
  const std::string fault = test_support::splitPaper(content, questions, lineEnd);
  if (!fault.empty()) {
    // A layout fault does not end the check: the questions that were split off are still counted
    // and tested below.
    faults.push_back(path + ": " + fault + "\n" + visible(content));
  }
  if (static_cast<int>(questions.size()) != wanted.questions) {
    faults.push_back(path + ": " + std::to_string(questions.size()) + " questions, not " +
                     std::to_string(wanted.questions) + "\n" + visible(content));
  }
  for (const std::string& question : questions) {
    const std::string wrong = question_grammar::violation(wanted.level, question);
    if (!wrong.empty()) {
      std::string message = path;
      message.append(": the ").append(wanted.level).append(" question \"").append(question);
      faults.push_back(message.append("\" ").append(wrong));
    }
    // insert reports false when the question is already there, which catches a repeat inside this
    // paper as well as one from an earlier paper or the history.
    if (!account.insert(question).second) {
      std::string message = path;
      message.append(": \"").append(question).append("\" repeats a question of the account");
      faults.push_back(message);
    }
  }
  return faults;
}

std::string numberingFault(const Tree& after, const std::string& paper) {
  const std::string directory = directoryOf(paper);
  const std::string name = nameOf(paper);
  const std::size_t length = scanTime(name, 0);
  // A name that does not begin with a stamp belongs to no numbered series, so there is nothing to
  // check.
  if (length == 0) {
    return {};
  }
  const std::string base = name.substr(0, length);
  // Collected from the whole `after` snapshot, so papers that were there before the run count
  // towards the series too.
  std::set<int> copies;
  for (const auto& [path, entry] : after) {
    const std::string other = nameOf(path);
    if (directoryOf(path) != directory || !test_support::endsWith(other, ".txt")) {
      continue;
    }
    const std::string stem = other.substr(0, other.size() - 4);
    if (stem == base) {
      copies.insert(1);
    } else if (test_support::startsWith(stem, base + "_") &&
               scanCopy(stem, length + 1) == stem.size() - length - 1) {
      copies.insert(std::stoi(stem.substr(length + 1)));
    }
  }
  const int highest = copies.empty() ? 0 : *copies.rbegin();
  // The set holds distinct numbers from 1 up, so its size equals its highest member only when none
  // is missing. Copies 1, 2 and 3 give 3 and 3; copies 1, 2 and 4 give 3 and 4, a gap.
  if (static_cast<int>(copies.size()) == highest) {
    return {};
  }
  return "the papers of " + directory + " stamped " + base + " skip a number";
}

bool isStampOfRun(const std::string& stamp, std::time_t start, std::time_t end) {
  const std::optional<std::time_t> when = test_support::timeOfStamp(stamp);
  return when && *when >= start && *when <= end;
}

std::vector<std::string> fileFaults(const Case& c, const Tree& before, const Tree& after,
                                    std::time_t start, std::time_t end,
                                    const std::string& lineEnd) {
  TreeChange change = diffTrees(before, after);
  // Only the faults are moved out; the files and directories of `change` are still read further
  // down.
  std::vector<std::string> faults = std::move(change.faults);
  const std::vector<PaperFile> files = inOrder(change.files);
  std::map<std::string, std::set<std::string>> seen = historyBefore(before);

  // Marks the files already paired, so that one file cannot satisfy two expected papers; what
  // stays unmarked is reported at the end.
  std::vector<bool> taken(files.size(), false);
  std::set<std::string> paperDirectories;
  for (const ExpectedPaper& wanted : c.papers) {
    std::size_t i = 0;
    std::optional<std::vector<std::string>> times;
    for (; i < files.size(); ++i) {
      // The first free match in time order wins, so two expected papers with the same pattern get
      // the older file first. The assignment keeps the matched stamps for the check after the
      // loop.
      if (!taken[i] && (times = matchPattern(wanted.pattern, files[i].path))) {
        break;
      }
    }
    if (i == files.size()) {
      faults.push_back(c.file + ":" + std::to_string(wanted.line) + ": no new file matches " +
                       wanted.pattern);
      // Without a file there is nothing to inspect, but the remaining expected papers are still
      // looked for.
      continue;
    }
    taken[i] = true;
    const std::string& path = files[i].path;
    for (const std::string& stamp : *times) {
      if (!isStampOfRun(stamp, start, end)) {
        faults.push_back(path + " is not stamped with a local time of the run");
      }
    }
    // Walks up through the parents, so a paper at a/b/x.txt accounts for both a/b and a, and
    // neither is reported as an empty leftover.
    for (std::string d = directoryOf(path); !d.empty(); d = directoryOf(d)) {
      paperDirectories.insert(d);
    }
    const std::vector<std::string> paper =
        paperFaults(after, path, wanted, seen[directoryOf(path)], lineEnd);
    faults.insert(faults.end(), paper.begin(), paper.end());
    const std::string numbering = numberingFault(after, path);
    if (!numbering.empty()) {
      faults.push_back(numbering);
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!taken[i]) {
      faults.push_back("the run left the file " + files[i].path + ":\n" +
                       visible(after.at(files[i].path).data));
    }
  }
  // Runs after all papers are paired, since only then is the set of directories that lead to a
  // paper complete.
  for (const std::string& directory : change.directories) {
    if (paperDirectories.count(directory) == 0) {
      faults.push_back("the run left the directory " + directory + " without a paper in it");
    }
  }
  return faults;
}

}  // namespace dialogue
