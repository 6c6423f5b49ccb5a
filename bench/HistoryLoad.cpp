// A login's history load as a process of its own, so that it can be timed and its peak memory
// read side by side with other programs over the same files.
//
//   history_load make <root> <level> <papers>   writes <papers> papers of 30 questions of
//                                               <level> into <root>/paper/tom/ and prints the
//                                               size of their question text
//   history_load login <root> <level>           in <root>/work, makes the manager of tom with a
//                                               generator of <level>, loads its history and ends
//   history_load login-logout <root> <level>    the same, then destroys the manager
//
// <level> is primary, middle or high. login ends the process with the history still in memory,
// as a login leaves it for the session; freeing it is the work of logout, which login-logout
// adds.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "BenchFixtures.h"
#include "PaperManager.h"

namespace {

int usage() {
  std::cerr << "usage: history_load make <root> <level> <papers>\n"
               "       history_load login|login-logout <root> <level>\n";
  return 2;
}

int make(const std::filesystem::path& root, Grade grade, const std::string& papers) {
  const std::filesystem::path account = bench::makeAccountDirectory(root);
  const std::size_t count = std::stoul(papers);
  const std::size_t bytes = bench::writeHistory(account, grade, count, 30);
  std::cout << count * 30 << " questions, " << bytes << " bytes of question text\n";
  return 0;
}

int login(const std::filesystem::path& root, Grade grade, bool logout) {
  const bench::WorkingDirectory cwd(root / "work");
  auto manager = std::make_unique<PaperManager>(bench::kAccount, bench::makeGenerator(grade));
  const int status = manager->loadHistoryQuestions() == 0 ? 0 : 1;
  if (logout) {
    manager.reset();
  } else {
    // Left to the end of the process on purpose; see the top of the file.
    static_cast<void>(manager.release());
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 5) {
      return make(argv[2], bench::gradeFromName(argv[3]), argv[4]);
    }
    if ((mode == "login" || mode == "login-logout") && argc == 4) {
      return login(argv[2], bench::gradeFromName(argv[3]), mode == "login-logout");
    }
    return usage();
  } catch (const std::exception& e) {
    std::cerr << "history_load: " << e.what() << std::endl;
    return 1;
  }
}
