/*
 * Turns the fixture lines of a case into files and mounts below a scratch root, and reads that
 * root back as a map for comparing. A step's first word selects its kind from stepKinds(); apply
 * splits the line by that kind's form and hands the words to its lay function, which reaches the
 * root through StepArguments. Undos gather in the CaseRoot while steps run and are played back in
 * its destructor. Malformed steps end in a CaseError carrying the step's line.
 */
#include "Sandbox.h"

#include <sys/mount.h>

#include <algorithm>
#include <sstream>
#include <utility>

#include "FileUtil.h"
#include "StringUtil.h"

namespace fs = std::filesystem;

namespace dialogue {

namespace {

// Walks the tree below `directory` without following any symlink: a link is recorded with its
// target, whatever it points at (even at itself).
void collect(const fs::path& root, const fs::path& directory, Tree& tree) {
  for (const fs::directory_entry& item : fs::directory_iterator(directory)) {
    Entry entry;
    entry.type = item.symlink_status().type();
    if (entry.type == fs::file_type::regular) {
      entry.data = test_support::readFile(item.path());
    } else if (entry.type == fs::file_type::symlink) {
      entry.data = fs::read_symlink(item.path()).string();
    }
    // The path is cut lexically, since resolving it on disk would follow links. With root /t/r,
    // /t/r/work/users.txt is stored as "work/users.txt"; the root itself gets no entry.
    tree[item.path().lexically_relative(root).generic_string()] = entry;
    if (entry.type == fs::file_type::directory) {
      collect(root, item.path(), tree);
    }
  }
}

// The count includes the step's name: "file PATH CONTENT" gives 3.
std::size_t wordCount(const char* form) {
  std::istringstream in(form);
  std::size_t count = 0;
  for (std::string word; in >> word;) {
    ++count;
  }
  return count;
}

// Compares the whole first word, so "fil" does not find "file". A form without a blank is a name
// alone, as find then gives npos and substr keeps everything.
const StepKind* kindNamed(const std::string& name) {
  for (const StepKind& kind : stepKinds()) {
    const std::string form = kind.form;
    if (form.substr(0, form.find(' ')) == name) {
      return &kind;
    }
  }
  return nullptr;
}

}  // namespace

Tree snapshot(const fs::path& root) {
  Tree tree;
  collect(root, root, tree);
  return tree;
}

const char* kindName(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
      return "file";
    case fs::file_type::directory:
      return "directory";
    case fs::file_type::symlink:
      return "symlink";
    default:
      return "special file";
  }
}

CaseRoot::CaseRoot() : tree_(test_support::ScratchTree::Layout::kWork, "mathpaper-dialogue-") {}

// Going backwards takes a mount inside another one away before the outer one. An undo must not
// throw, as an exception leaving a destructor ends the program.
CaseRoot::~CaseRoot() {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    (*it)();
  }
}

void CaseRoot::atExit(std::function<void()> undo) {
  undo_.push_back(std::move(undo));
}

void CaseRoot::addMount(const fs::path& path) {
  mounts_.push_back(path);
  // The path is captured by value because the undo runs long after the caller's argument may be
  // gone.
  atExit([path] { umount2(path.c_str(), MNT_DETACH); });
}

bool CaseRoot::onOwnMount(const fs::path& path) const {
  return std::any_of(mounts_.begin(), mounts_.end(), [&](const fs::path& mount) {
    // The added slash keeps a mount at /r/paper from claiming /r/paper2/x; the mount point itself
    // does not count as below.
    return test_support::startsWith(path.string(), mount.string() + "/");
  });
}

// Fixture steps are words separated by single blanks; a step that takes the rest of the line
// gets it, blanks and all, as its last argument.
std::string CaseRoot::apply(const Case& c, const FixtureStep& step) {
  const std::string& text = step.text;
  const std::string name = text.substr(0, text.find(' '));
  const StepKind* kind = kindNamed(name);
  if (kind == nullptr) {
    throw CaseError(c.file, step.line, "unknown fixture step " + name);
  }
  const std::size_t count = wordCount(kind->form);
  std::vector<std::string> words;
  for (std::size_t pos = 0;;) {
    const std::size_t space = text.find(' ', pos);
    // For "file a.txt two words" the form has 3 words; once "file" and "a.txt" are stored, the
    // remainder "two words" goes in whole.
    if (kind->takesRest && words.size() + 1 == count) {
      words.push_back(unescape(c.file, step.line, text.substr(pos)));
      break;
    }
    // Splitting comes before unescaping, so a blank that unescaping yields cannot split a word. On
    // the last word space is npos, and substr stops at the end of the text.
    words.push_back(unescape(c.file, step.line, text.substr(pos, space - pos)));
    if (space == std::string::npos) {
      break;
    }
    pos = space + 1;
  }
  // The rest of a line may be empty: "file PATH" makes an empty file.
  if (kind->takesRest && words.size() + 1 == count) {
    words.emplace_back();
  }
  if (words.size() != count) {
    throw CaseError(c.file, step.line, std::string("the form is: ") + kind->form);
  }
  // The arguments hold references to the case and the step, so an undo registered by lay must copy
  // what it needs later.
  return kind->lay(StepArguments(c, step, *this, std::move(words)));
}

StepArguments::StepArguments(const Case& c, const FixtureStep& step, CaseRoot& root,
                             std::vector<std::string> words)
    : case_(c), step_(step), root_(root), words_(std::move(words)) {}

fs::path StepArguments::path(std::size_t i) const {
  const fs::path relative(word(i));
  for (const fs::path& part : relative) {
    if (part == "..") {
      fail("a fixture path stays below the case root");
    }
  }
  // An empty word would name the root itself, and joining an absolute path with / would discard
  // the root in front of it.
  if (relative.empty() || relative.is_absolute()) {
    fail("a fixture path is relative to the case root");
  }
  return root_.root() / relative;
}

int StepArguments::number(std::size_t i) const {
  return numberField(case_.file, step_.line, word(i));
}

void StepArguments::fail(const std::string& what) const {
  throw CaseError(case_.file, step_.line, what);
}

}  // namespace dialogue
