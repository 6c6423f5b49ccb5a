#ifndef MATHPAPER_TESTS_DIALOGUE_SANDBOX_H_
#define MATHPAPER_TESTS_DIALOGUE_SANDBOX_H_

// The directory tree of one case and what lies in it: a fresh root with work/ in it, the
// fixture steps that lay files out below it, and snapshots of every entry for the comparison
// after the run.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CaseFile.h"
#include "ScratchTree.h"

namespace dialogue {

// One entry below the root: its kind and, for a file its content, for a link its target.
struct Entry {
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::string data;
};

// Every entry below a root, by its path relative to the root ("/"-separated).
using Tree = std::map<std::string, Entry>;

// Every entry below `root`, without following any symlink (a link may point at itself).
Tree snapshot(const std::filesystem::path& root);

// "file", "directory", "symlink" or "special file".
const char* kindName(std::filesystem::file_type type);

// A fresh case root root/work below the temporary directory. Fixture steps lay files out below
// it and may mount file systems there; everything is undone and removed when the object goes.
class CaseRoot {
 public:
  CaseRoot();
  ~CaseRoot();

  CaseRoot(const CaseRoot&) = delete;
  CaseRoot& operator=(const CaseRoot&) = delete;

  const std::filesystem::path& root() const { return tree_.root(); }
  std::filesystem::path work() const { return tree_.work(); }

  // Lays out `step` of case `c`. Empty when done; the reason when the step cannot be done
  // here and the case has to be skipped. Throws CaseError for a malformed step.
  std::string apply(const Case& c, const FixtureStep& step);

  // Runs `undo` when the object goes, before the tree is removed; the latest first.
  void atExit(std::function<void()> undo);

  // Records that a file system of the case is mounted at `path`, and unmounts it at the end.
  void addMount(const std::filesystem::path& path);

  // True when `path` lies below a file system the case mounted.
  bool onOwnMount(const std::filesystem::path& path) const;

 private:
  // Removed with everything in it once the destructor has run every undo.
  test_support::ScratchTree tree_;
  std::vector<std::filesystem::path> mounts_;
  std::vector<std::function<void()>> undo_;
};

// The words of one fixture step, as its form splits them, and where it stands.
class StepArguments {
 public:
  StepArguments(const Case& c, const FixtureStep& step, CaseRoot& root,
                std::vector<std::string> words);

  // Argument `i` (1 is the first after the step's name), unescaped.
  const std::string& word(std::size_t i) const { return words_.at(i); }
  // Argument `i` as a path below the case root; a CaseError if it would leave the root.
  std::filesystem::path path(std::size_t i) const;
  // Argument `i` as a whole number; a CaseError otherwise.
  int number(std::size_t i) const;
  CaseRoot& root() const { return root_; }
  // Throws the CaseError `what` against the step's line.
  [[noreturn]] void fail(const std::string& what) const;

 private:
  const Case& case_;
  const FixtureStep& step_;
  CaseRoot& root_;
  std::vector<std::string> words_;
};

// A kind of fixture step. `form` is its usage, e.g. "file PATH CONTENT": its first word names
// the step and each further word is one argument, separated by single blanks. When
// `takesRest`, the last argument is the rest of the line, blanks and all. `lay` does the step
// and returns "" or the reason why the case has to be skipped here.
struct StepKind {
  const char* form;
  bool takesRest;
  std::function<std::string(const StepArguments&)> lay;
};

// Every kind of fixture step the case files may use. A new kind is one more entry here.
const std::vector<StepKind>& stepKinds();

}  // namespace dialogue

#endif  // MATHPAPER_TESTS_DIALOGUE_SANDBOX_H_
