// Feeds one fuzz input as the whole standard input of a real Application, in a sandbox of its
// own, and then checks what the dialogue left on disk. Any crash, sanitizer report, leak or
// escaped exception is a finding, and so is every file the dialogue should not have made.
//
// Sandbox per input: root/work/users.txt, run with root/work as the working directory, so the
// papers land in root/paper/. The root is made by mkdtemp below $TMPDIR (or /tmp) and removed
// after the input unless a check fails, in which case it is kept and named for inspection.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "Application.h"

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

std::string accountsText() {
  std::string text;
  for (const Account& account : kAccounts) {
    text += account.line;
  }
  return text + kMalformedLine;
}

[[noreturn]] void fail(const std::string& what, const fs::path& root) {
  std::fprintf(stderr, "DialogueFuzzer: %s (sandbox kept at %s)\n", what.c_str(), root.c_str());
  std::abort();
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::string> entryNames(const fs::path& directory, const fs::path& root) {
  std::error_code ec;
  std::set<std::string> names;
  for (fs::directory_iterator it(directory, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    names.insert(it->path().filename().string());
  }
  if (ec) {
    fail("cannot list " + directory.string() + ": " + ec.message(), root);
  }
  return names;
}

std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + word.size())) {
    ++count;
  }
  return count;
}

// A paper holds 10 to 30 entries "n.question\n\n", numbered from 1, each question one line
// ending in " = ?" with no full stop in it.
bool isWholePaper(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    const std::string prefix = std::to_string(++number) + ".";
    const std::string question = line.substr(std::min(prefix.size(), line.size()));
    const std::string ending = " = ?";
    if (line.rfind(prefix, 0) != 0 || question.size() <= ending.size() ||
        question.compare(question.size() - ending.size(), ending.size(), ending) != 0 ||
        question.find('.') != std::string::npos) {
      return false;
    }
    if (!std::getline(in, line) || !line.empty()) {
      return false;
    }
  }
  return !text.empty() && text.back() == '\n' && number >= 10 && number <= 30;
}

// One fresh directory tree per input, entered on construction and left by leave().
class Sandbox {
 public:
  Sandbox() : previous(fs::current_path()) {
    const char* const base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/mathpaper-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("DialogueFuzzer: mkdtemp");
      std::abort();
    }
    root = pattern;
    fs::create_directory(root / "work");
    std::ofstream accounts(root / "work" / "users.txt", std::ios::binary);
    accounts << accountsText();
    accounts.close();
    if (!accounts) {
      fail("cannot write users.txt", root);
    }
    fs::current_path(root / "work");
  }

  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Removes the tree unless a check failed and aborted first.
  ~Sandbox() {
    leave();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void leave() {
    std::error_code ec;
    fs::current_path(previous, ec);
  }

  const fs::path& path() const { return root; }

 private:
  const fs::path previous;
  fs::path root;
};

// The papers of one account directory, which must hold whole papers and nothing else.
std::size_t countPapers(const fs::path& directory, const fs::path& root) {
  std::size_t papers = 0;
  for (const std::string& file : entryNames(directory, root)) {
    const fs::path paper = directory / file;
    if (fs::path(file).extension() != ".txt" || !fs::is_regular_file(fs::symlink_status(paper))) {
      fail("unexpected entry " + paper.string(), root);
    }
    if (!isWholePaper(readFile(paper))) {
      fail("torn paper " + paper.string(), root);
    }
    ++papers;
  }
  return papers;
}

// The dialogue may add paper files below root/paper/<account directory>/ and nothing else:
// no other entry anywhere in the tree, no leftover temporary file, users.txt untouched, and
// exactly one whole paper for each success the dialogue announced.
void checkTree(const fs::path& root, const std::string& out) {
  const std::set<std::string> top = entryNames(root, root);
  if (top != std::set<std::string>{"work"} && top != std::set<std::string>{"work", "paper"}) {
    fail("unexpected entry in the sandbox root", root);
  }
  if (entryNames(root / "work", root) != std::set<std::string>{"users.txt"} ||
      readFile(root / "work" / "users.txt") != accountsText()) {
    fail("the working directory changed", root);
  }
  std::set<std::string> directories;
  for (const Account& account : kAccounts) {
    directories.insert(account.directory);
  }
  std::size_t papers = 0;
  if (top.count("paper") != 0) {
    for (const std::string& name : entryNames(root / "paper", root)) {
      const fs::path directory = root / "paper" / name;
      if (directories.count(name) == 0 || !fs::is_directory(fs::symlink_status(directory))) {
        fail("unexpected entry " + directory.string(), root);
      }
      papers += countPapers(directory, root);
    }
  }
  if (papers != occurrences(out, kPaperSaved)) {
    fail(std::to_string(papers) + " paper files for " +
             std::to_string(occurrences(out, kPaperSaved)) + " announced papers",
         root);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Sandbox sandbox;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  std::ostringstream err;
  try {
    Application application(in, out, err);
    application.run();
  } catch (const std::exception& e) {
    sandbox.leave();
    fail(std::string("run() threw: ") + e.what(), sandbox.path());
  } catch (...) {
    sandbox.leave();
    fail("run() threw a non-standard exception", sandbox.path());
  }
  sandbox.leave();
  checkTree(sandbox.path(), out.str());
  return 0;
}
