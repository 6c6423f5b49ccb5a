/*
 * Checks how account names become folder names that the file system accepts. The first test holds
 * the Windows rule against a table of names and touches no disk. The second writes a real paper
 * for each awkward account, compares the folders found with what systemFolderName gives, and then
 * loads each account's history through a new PaperManager.
 */
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FileUtil.h"
#include "PaperManager.h"
#include "PrimaryGenerator.h"
#include "ScratchTree.h"
#include "gtest/gtest.h"
#include "platform/FolderName.h"

namespace {

namespace fs = std::filesystem;

// Each forbidden character and each dot or blank at the end becomes "user" by itself, so "a. ."
// gains three. A device name counts in any case and up to the first dot, blanks before the dot
// aside: "con .x" gives "user .x". In "con." both rules apply, giving "useruser", while "con:"
// loses only its colon.
TEST(FolderNameTest, WindowsNamesLoseEachOffendingPartToUser) {
  struct Case {
    std::string name;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"zhangsan", "zhangsan"},
      {"Tom.Li", "Tom.Li"},
      {"a*b", "auserb"},
      {"a?b", "auserb"},
      {"a|b", "auserb"},
      {"a<b>c", "auserbuserc"},
      {"a:b", "auserb"},
      {"a\"b", "auserb"},
      {"a\tb\x1f", "auserbuser"},
      {"a\x7f", "a\x7f"},  // DEL is no control character to Windows names
      {"a.", "auser"},
      {"a ", "auser"},
      {"a. .", "auseruseruser"},
      {" a", " a"},
      {"a.b", "a.b"},
      {"con", "user"},
      {"CON", "user"},
      {"nul", "user"},
      {"Prn", "user"},
      {"aUx", "user"},
      {"COM1", "user"},
      {"com9", "user"},
      {"LPT1", "user"},
      {"lpt0", "user"},
      {"con.txt", "user.txt"},
      {"nul.a.b", "user.a.b"},
      {"con .x", "user .x"},
      {"con.", "useruser"},
      {"con ", "useruser"},
      {"COM10", "COM10"},
      {"COMA", "COMA"},
      {"cons", "cons"},
      {"acon", "acon"},
      {"x.con", "x.con"},
      {"con:", "conuser"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::windowsFolderName(c.name), c.folder) << "name \"" << c.name << "\"";
  }
}

// The names in paper/ after one paper for each account, which must be those the system's rule
// gives: a name the file system changed or refused would show as a different entry or none.
TEST(FolderNameTest, EveryAwkwardAccountGetsItsPaperInTheFolderItsNameGives) {
  const std::vector<std::string> names = {"con", "NUL", "Com1", "lpt9.txt", "aux.b", "a*b",
                                          "a?b", "a|b", "a<b",  "a>b",      "a:b",   "a\"b",
                                          "a.",  "a ",  "a\tb", "prn .x"};
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
  // A set, since several accounts may share a folder: by the Windows rule "con", "NUL" and "Com1"
  // all become "user", and "a*b" and "a?b" both become "auserb".
  std::set<std::string> expected;
  for (const std::string& name : names) {
    std::ostringstream diagnostics;
    PaperManager manager(name, std::make_unique<PrimaryGenerator>(), diagnostics);
    EXPECT_TRUE(manager.generatePaper(10)) << "account \"" << name << "\": " << diagnostics.str();
    expected.insert(platform::systemFolderName(name));
  }
  std::set<std::string> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.paper())) {
    folders.insert(entry.path().filename().u8string());
    EXPECT_TRUE(entry.is_directory()) << entry.path();
  }
  EXPECT_EQ(folders, expected);

  // New managers have nothing in memory from the first pass, so they must find the folders again
  // from the names alone. Loading draws no questions, which is why a null generator will do.
  for (const std::string& name : names) {
    std::ostringstream diagnostics;
    PaperManager manager(name, nullptr, diagnostics);
    EXPECT_EQ(manager.loadHistoryQuestions(), 0) << "account \"" << name << "\"";
    EXPECT_EQ(diagnostics.str(), "") << "account \"" << name << "\"";
  }
}

}  // namespace
