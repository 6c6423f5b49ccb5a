// Runs the program on every case file of DIALOGUE_CASES_DIR, one test a case, named after the
// file. README.md beside this file describes the cases and what is checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "CaseFile.h"
#include "CaseRunner.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> caseFiles() {
  std::vector<std::string> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(DIALOGUE_CASES_DIR)) {
    if (entry.path().extension() == ".case") {
      paths.push_back(entry.path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
  std::string name = fs::path(info.param).stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      c = '_';
    }
  }
  return name;
}

class DialogueCase : public testing::TestWithParam<std::string> {};

TEST_P(DialogueCase, GivesExactTranscriptAndFiles) {
  const dialogue::Verdict verdict =
      dialogue::runCase(dialogue::readCase(GetParam()), dialogue::configuredSettings());
  if (!verdict.skipped.empty()) {
    GTEST_SKIP() << verdict.skipped;
  }
  for (const std::string& fault : verdict.faults) {
    ADD_FAILURE() << fault;
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogue, DialogueCase, testing::ValuesIn(caseFiles()), testName);

}  // namespace
