// Replays every file of the fuzz corpus and of the fuzz regressions through the fuzz target's
// checks, with the ordinary compiler and no libFuzzer: one test per file, named after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CorpusFiles.h"
#include "DialogueCheck.h"
#include "FileUtil.h"
#include "PaperFormat.h"
#include "ScratchTree.h"
#include "StringUtil.h"

namespace fs = std::filesystem;

namespace {

std::string testName(const testing::TestParamInfo<std::string>& info) {
  const fs::path path(info.param);
  return test_support::testIdentifier(path.parent_path().filename().string() + "_" +
                                      path.filename().string());
}

class FuzzInput : public testing::TestWithParam<std::string> {};

TEST_P(FuzzInput, PassesTheFuzzChecks) {
  const std::string input = test_support::readFile(GetParam());
  EXPECT_EQ(dialogueFault(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
      << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Replay, FuzzInput,
    testing::ValuesIn(fuzz_corpus::inputFiles({FUZZ_CORPUS_DIR, FUZZ_REGRESSIONS_DIR})), testName);

// The checks must be able to fail, or the replay would prove nothing. Each row lays out a tree
// as a dialogue might have left it and the standard output it wrote.
TEST(FuzzChecks, FindEveryTreeThatIsNotTheDialogues) {
  const std::string primary = "正在为 小学 出题\n>试卷生成成功！\n";
  const std::string high = "正在为 高中 出题\n>试卷生成成功！\n";
  std::vector<std::string> tenPrimary;
  for (int n = 1; n <= 10; ++n) {
    tenPrimary.push_back(std::to_string(n) + " + 2 = ?");
  }
  const std::string paper = test_support::paperFileText(tenPrimary);
  struct Row {
    const char* what;
    std::string file;  // below root, empty for none
    std::string content;
    std::string out;
    std::string fault;  // a part of the fault, empty when the tree is right
  };
  const std::vector<Row> rows = {
      {"no paper, none announced", "", "", "", ""},
      {"the paper announced", "paper/zhangsan/2025-1-1-1-1-1.txt", paper, primary, ""},
      {"a paper not announced", "paper/zhangsan/2025-1-1-1-1-1.txt", paper, "", "announced"},
      {"an announced paper missing", "", "", primary, "announced"},
      {"a paper of another level", "paper/zhangsan/2025-1-1-1-1-1.txt", paper, high, "announced"},
      {"a torn paper", "paper/zhangsan/2025-1-1-1-1-1.txt", paper.substr(0, paper.size() - 1),
       primary, "torn"},
      {"nine questions", "paper/zhangsan/2025-1-1-1-1-1.txt",
       test_support::paperFileText({tenPrimary.begin(), tenPrimary.end() - 1}), primary, "torn"},
      {"a question of no level", "paper/zhangsan/2025-1-1-1-1-1.txt",
       test_support::paperFileText(std::vector<std::string>(10, "1 + √2 + sin3° = ?")), primary,
       "grammar"},
      {"a temporary file", "paper/zhangsan/2025-1-1-1-1-1.tmp", paper, "", "unexpected"},
      {"a stranger's directory", "paper/nobody/2025-1-1-1-1-1.txt", paper, primary, "unexpected"},
      {"a file in work", "work/notes.txt", "", "", "working directory"},
  };
  for (const auto& row : rows) {
    const test_support::ScratchTree tree(test_support::ScratchTree::Layout::kWork,
                                         "mathpaper-replay-");
    test_support::writeFile(tree.work() / "users.txt", sandboxAccounts());
    if (!row.file.empty()) {
      test_support::writeFile(tree.root() / row.file, row.content);
    }
    const std::string fault = treeFault(tree.root(), row.out);
    if (row.fault.empty()) {
      EXPECT_EQ(fault, "") << row.what;
    } else {
      EXPECT_NE(fault.find(row.fault), std::string::npos) << row.what << ": " << fault;
    }
  }
}

}  // namespace
