// Sandbox per input: root/work/users.txt, run with root/work as the working directory, so the
// papers land in root/paper/. The root is made below $TMPDIR (or /tmp) and removed after the
// input unless a check fails.

#include "DialogueCheck.h"

#include <array>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "Application.h"
#include "FileUtil.h"
#include "PaperFormat.h"
#include "QuestionGrammar.h"
#include "ScratchTree.h"

namespace fs = std::filesystem;

namespace {

struct Account {
  const char* line;       // as it stands in users.txt, line end included
  const char* directory;  // the account's directory below paper/
};

// Every level, one level word the program does not know, and a line ended by CR LF. A paper
// can be made by any account, the unknown one too once it switches to a known level.
const std::array<Account, 6> kAccounts = {{
    {"小学 张三 123\n", "zhangsan"},
    {"初中 李四 456\n", "lisi"},
    {"高中 王五 789\n", "wangwu"},
    {"大学 赵六 000\n", "useruser"},
    {"小学 tom 1\n", "tom"},
    {"初中 amy 7\r\n", "amy"},
}};

// Not an account: too few fields. Login has to read past it.
const char* const kMalformedLine = "高中 nobody\n";

const char* const kPaperSaved = "试卷生成成功！";

// The words of the levels, by which the question grammar knows them.
const std::array<const char*, 3> kLevels = {"小学", "初中", "高中"};

// The heading of the command menu names the level papers are made at until the next one.
const std::array<std::pair<const char*, const char*>, 3> kHeadings = {{
    {"正在为 小学 出题", "小学"},
    {"正在为 初中 出题", "初中"},
    {"正在为 高中 出题", "高中"},
}};

// A check that failed: what, for the report.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

std::string sandboxAccounts() {
  std::string text;
  for (const Account& account : kAccounts) {
    text += account.line;
  }
  return text + kMalformedLine;
}

namespace {

// The entries of a directory of the sandbox, which must be there to be listed.
std::set<std::string> entryNames(const fs::path& directory) {
  if (!fs::is_directory(fs::symlink_status(directory))) {
    throw Fault("no directory " + directory.string());
  }
  return test_support::entryNames(directory);
}

// The level of every paper the dialogue announced, in the order announced: the level of the
// menu heading shown last before each success message.
std::multiset<std::string> announcedLevels(const std::string& out) {
  std::multiset<std::string> levels;
  std::string current = "none";
  for (std::size_t at = out.find(kPaperSaved); at != std::string::npos;
       at = out.find(kPaperSaved, at + 1)) {
    std::size_t latest = 0;
    for (const auto& [heading, level] : kHeadings) {
      const std::size_t shown = out.rfind(heading, at);
      if (shown != std::string::npos && shown >= latest) {
        latest = shown;
        current = level;
      }
    }
    levels.insert(current);
  }
  return levels;
}

// The level whose full grammar every question of `paper` follows; a fault when there is none.
// The grammars of the levels do not overlap, so there is at most one.
std::string levelOf(const std::vector<std::string>& questions, const fs::path& paper) {
  for (const char* level : kLevels) {
    bool all = true;
    for (const std::string& question : questions) {
      all = all && question_grammar::violation(level, question).empty();
    }
    if (all) {
      return level;
    }
  }
  std::string reasons;
  for (const char* level : kLevels) {
    for (const std::string& question : questions) {
      const std::string wrong = question_grammar::violation(level, question);
      if (!wrong.empty()) {
        reasons.append("\n  level ").append(level).append(": \"");
        reasons.append(question).append("\" ").append(wrong);
        break;
      }
    }
  }
  throw Fault("the questions of " + paper.string() + " follow no level's grammar:" + reasons);
}

// Adds the level of each paper of one account directory, which must hold whole papers of 10
// to 30 questions and nothing else.
void readPapers(const fs::path& directory, std::multiset<std::string>& levels) {
  for (const std::string& file : entryNames(directory)) {
    const fs::path paper = directory / file;
    if (fs::path(file).extension() != ".txt" || !fs::is_regular_file(fs::symlink_status(paper))) {
      throw Fault("unexpected entry " + paper.string());
    }
    std::vector<std::string> questions;
    const std::string fault = test_support::splitPaper(test_support::readFile(paper), questions);
    if (!fault.empty() || questions.size() < 10 || questions.size() > 30) {
      throw Fault("torn paper " + paper.string() + (fault.empty() ? "" : ": " + fault));
    }
    levels.insert(levelOf(questions, paper));
  }
}

// The dialogue may add paper files below root/paper/<account directory>/ and nothing else:
// no other entry anywhere in the tree, no leftover temporary file, users.txt untouched, and
// exactly one whole paper for each success the dialogue announced, at the level announced.
void checkTree(const fs::path& root, const std::string& out) {
  const std::set<std::string> top = entryNames(root);
  if (top != std::set<std::string>{"work"} && top != std::set<std::string>{"work", "paper"}) {
    throw Fault("unexpected entry in the sandbox root");
  }
  if (entryNames(root / "work") != std::set<std::string>{"users.txt"} ||
      test_support::readFile(root / "work" / "users.txt") != sandboxAccounts()) {
    throw Fault("the working directory changed");
  }
  std::set<std::string> directories;
  for (const Account& account : kAccounts) {
    directories.insert(account.directory);
  }
  std::multiset<std::string> written;
  if (top.count("paper") != 0) {
    for (const std::string& name : entryNames(root / "paper")) {
      const fs::path directory = root / "paper" / name;
      if (directories.count(name) == 0 || !fs::is_directory(fs::symlink_status(directory))) {
        throw Fault("unexpected entry " + directory.string());
      }
      readPapers(directory, written);
    }
  }
  const std::multiset<std::string> announced = announcedLevels(out);
  if (written != announced) {
    std::ostringstream counts;
    for (const char* level : kLevels) {
      counts << " level " << level << ": " << written.count(level) << " written, "
             << announced.count(level) << " announced;";
    }
    throw Fault("the paper files are not the papers announced:" + counts.str());
  }
}

}  // namespace

std::string treeFault(const fs::path& root, const std::string& out) {
  try {
    checkTree(root, out);
  } catch (const Fault& fault) {
    return fault.what();
  }
  return {};
}

std::string dialogueFault(const std::uint8_t* data, std::size_t size) {
  test_support::ScratchTree sandbox(test_support::ScratchTree::Layout::kWork, "mathpaper-fuzz-");
  try {
    test_support::writeFile(sandbox.work() / "users.txt", sandboxAccounts());
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    {
      test_support::ScopedWorkingDirectory inside(sandbox.work());
      try {
        Application application(in, out, err);
        application.run();
      } catch (const std::exception& e) {
        throw Fault(std::string("run() threw: ") + e.what());
      } catch (...) {
        throw Fault("run() threw a non-standard exception");
      }
    }
    checkTree(sandbox.root(), out.str());
  } catch (const std::exception& e) {
    sandbox.keep();
    return std::string(e.what()) + " (sandbox kept at " + sandbox.root().string() + ")";
  }
  return {};
}
