// Several programs of one account ordering papers at the same moment, so that they compete for
// the same names within a second: no paper may be lost, cut short or replaced, on an ordinary
// file system and on one without hard links.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CaseFile.h"
#include "CaseRunner.h"
#include "PaperChecks.h"
#include "Patterns.h"
#include "Sandbox.h"
#include "Subprocess.h"
#include "TempDirectory.h"

namespace {

using dialogue::Outcome;

struct FileSystem {
  const char* name;
  const char* fixture;  // the step that puts paper/ on it; empty for the temporary directory's
};

const int kProcesses = 4;
const int kPapersEach = 6;
const char* const kSuccess = "试卷生成成功！";

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Runs every program at once: each waits for the last one to be ready before it starts.
std::vector<Outcome> runTogether(const dialogue::Settings& settings, const std::string& work,
                                 const std::string& input) {
  std::vector<Outcome> runs(kProcesses);
  std::mutex mutex;
  std::condition_variable allReady;
  int ready = 0;
  std::vector<std::thread> threads;
  for (Outcome& run : runs) {
    threads.emplace_back([&, work] {
      {
        std::unique_lock<std::mutex> lock(mutex);
        ++ready;
        allReady.notify_all();
        allReady.wait(lock, [&] { return ready == kProcesses; });
      }
      run = dialogue::runProgram(settings.command, work, input, settings.timeoutSeconds);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  return runs;
}

class RacingSessions : public testing::TestWithParam<FileSystem> {};

TEST_P(RacingSessions, LoseOrReplaceNoPaper) {
  const dialogue::Settings settings = dialogue::configuredSettings();
  dialogue::CaseRoot root;
  dialogue::Case race;
  race.file = std::string("race on ") + GetParam().name;
  if (*GetParam().fixture != '\0') {
    const std::string skip = root.apply(race, {GetParam().fixture, 0});
    if (!skip.empty()) {
      GTEST_SKIP() << skip;
    }
  }
  test_support::writeFile(root.work() / "users.txt", "小学 张三 123\n");
  const dialogue::Tree before = dialogue::snapshot(root.root());
  std::string input = "1\n张三 123\n";
  for (int paper = 0; paper < kPapersEach; ++paper) {
    input += "10\n";
  }
  input += "-1\n0\n";

  const std::vector<Outcome> runs = runTogether(settings, root.work().string(), input);

  int reported = 0;
  for (const Outcome& run : runs) {
    reported += countOf(run.output, kSuccess);
    EXPECT_EQ(countOf(run.output, kSuccess), kPapersEach)
        << "standard output:\n"
        << dialogue::visible(run.output) << "standard error:\n"
        << dialogue::visible(run.errors);
    EXPECT_TRUE(run.ending.empty()) << "the program " << run.ending;
    EXPECT_EQ(run.status, 0);
  }
  const dialogue::Tree after = dialogue::snapshot(root.root());
  const dialogue::TreeChange change = dialogue::diffTrees(before, after);
  for (const std::string& fault : change.faults) {
    ADD_FAILURE() << fault;
  }
  EXPECT_EQ(static_cast<int>(change.files.size()), reported) << "papers reported and written";
  std::set<std::string> stamps;
  for (const std::string& file : change.files) {
    const auto matched = dialogue::matchPattern("paper/zhangsan/<stamp>.txt", file);
    ASSERT_TRUE(matched) << "the run left " << file;
    stamps.insert(matched->front());
    // Each process avoids only the questions it has seen, so a repeat between two processes'
    // papers is no fault: every paper is judged on its own.
    std::set<std::string> questions;
    for (const std::string& fault :
         dialogue::paperFaults(after, file, {"", 10, "小学", 0}, questions)) {
      ADD_FAILURE() << fault;
    }
    const std::string gap = dialogue::numberingFault(after, file);
    EXPECT_EQ(gap, "");
  }
  // Contention is what the test is for: with all papers in so few seconds, names were shared.
  EXPECT_LT(stamps.size(), change.files.size()) << "no two papers shared a second";
}

INSTANTIATE_TEST_SUITE_P(Race, RacingSessions,
                         testing::Values(FileSystem{"TemporaryDirectory", ""},
                                         FileSystem{"Exfat", "exfat paper 64M"}),
                         [](const testing::TestParamInfo<FileSystem>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
