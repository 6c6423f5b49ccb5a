// What a reported paper may rely on, on an ordinary file system and on one without hard links
// (exFAT): several programs of one account ordering papers at the same moment lose, cut short or
// replace no paper, and the system calls of a session sync each paper and then its name before
// the paper is reported.

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CaseFile.h"
#include "CaseRunner.h"
#include "ChildProcess.h"
#include "FileUtil.h"
#include "PaperChecks.h"
#include "Patterns.h"
#include "Sandbox.h"
#include "StringUtil.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessOutcome;

struct FileSystem {
  const char* name;
  const char* fixture;  // the step that puts paper/ on it; empty for the temporary directory's
};

const int kProcesses = 4;
const int kPapersEach = 6;
const char* const kSuccess = "试卷生成成功！";
const char* const kUsers = "小学 张三 123\n";

// The typed input of a session of `papers` papers of 10 questions.
std::string sessionInput(int papers) {
  std::string input = "1\n张三 123\n";
  for (int paper = 0; paper < papers; ++paper) {
    input += "10\n";
  }
  return input + "-1\n0\n";
}

// A fresh case root with the account file, paper/ on the file system of `system`. Empty when
// ready, else why it cannot be had here.
std::string prepare(dialogue::CaseRoot& root, const FileSystem& system) {
  dialogue::Case fixture;
  fixture.file = std::string("the fixture on ") + system.name;
  test_support::writeFile(root.work() / "users.txt", kUsers);
  return *system.fixture == '\0' ? std::string() : root.apply(fixture, {system.fixture, 0});
}

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Runs every program at once: each waits for the last one to be ready before it starts.
std::vector<ProcessOutcome> runTogether(const dialogue::Settings& settings, const std::string& work,
                                        const std::string& input) {
  std::vector<ProcessOutcome> runs(kProcesses);
  std::mutex mutex;
  std::condition_variable allReady;
  int ready = 0;
  std::vector<std::thread> threads;
  threads.reserve(runs.size());
  for (ProcessOutcome& run : runs) {
    // cppcheck-suppress useStlAlgorithm
    threads.emplace_back([&, work] {
      {
        std::unique_lock<std::mutex> lock(mutex);
        ++ready;
        allReady.notify_all();
        allReady.wait(lock, [&] { return ready == kProcesses; });
      }
      run = test_support::runProcess(settings.command, work, input, settings.timeoutSeconds);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  return runs;
}

class DurablePapers : public testing::TestWithParam<FileSystem> {};

TEST_P(DurablePapers, RacingSessionsLoseOrReplaceNoPaper) {
  const dialogue::Settings settings = dialogue::configuredSettings();
  dialogue::CaseRoot root;
  const std::string skip = prepare(root, GetParam());
  if (!skip.empty()) {
    GTEST_SKIP() << skip;
  }
  const dialogue::Tree before = dialogue::snapshot(root.root());

  const std::vector<ProcessOutcome> runs =
      runTogether(settings, root.work().string(), sessionInput(kPapersEach));

  int reported = 0;
  for (const ProcessOutcome& run : runs) {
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
    for (const std::string& fault : dialogue::paperFaults(
             after, file, {"", 10, "小学", 0}, questions, dialogue::lineEndOf(settings))) {
      ADD_FAILURE() << fault;
    }
    const std::string gap = dialogue::numberingFault(after, file);
    EXPECT_EQ(gap, "");
  }
  // Contention is what the test is for: with all papers in so few seconds, names were shared.
  EXPECT_LT(stamps.size(), change.files.size()) << "no two papers shared a second";
}

// One traced system call that matters for a paper's durability.
enum class Call { kSyncTemporary, kSyncPaper, kName, kSyncDirectory, kSuccess, kOther };

// The strace form of `text` in a string argument: bytes from 0x80 up in octal, a line feed as \n.
std::string traced(const std::string& text) {
  std::string result;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      result += "\\n";
    } else if (byte >= 0x80) {
      result += '\\' + std::to_string(byte >> 6) + std::to_string((byte >> 3) & 7) +
                std::to_string(byte & 7);
    } else {
      result += c;
    }
  }
  return result;
}

// What the line of `strace -f -y` output is, for the account directory `directory` (the path
// strace shows for it, without a final "/"). Failed calls are kOther.
Call callOf(const std::string& line, const std::string& directory) {
  using test_support::endsWith;
  if (!endsWith(line, " = 0") && line.find("write(1<") == std::string::npos) {
    return Call::kOther;
  }
  if (line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos) {
    if (line.find("<" + directory + ">") != std::string::npos) {
      return Call::kSyncDirectory;
    }
    if (line.find("<" + directory + "/") != std::string::npos) {
      return line.find(".txt>") != std::string::npos ? Call::kSyncPaper : Call::kSyncTemporary;
    }
    return Call::kOther;
  }
  if ((line.find("link") != std::string::npos || line.find("renameat2(") != std::string::npos) &&
      line.find(".txt\"") != std::string::npos) {
    return Call::kName;
  }
  if (line.find("write(1<") != std::string::npos &&
      line.find(traced(std::string(kSuccess) + "\n")) != std::string::npos) {
    return Call::kSuccess;
  }
  return Call::kOther;
}

// Faults of the calls that led up to one reported paper, in the order they were made: its
// bytes synced (under a temporary name that then became the paper's, or under the paper's own),
// then the account directory synced, and only then the success line written.
std::string orderFault(const std::vector<Call>& calls) {
  std::size_t i = calls.size();
  const auto before = [&](Call wanted) {
    while (i > 0) {
      if (calls[--i] == wanted) {
        return true;
      }
    }
    return false;
  };
  if (!before(Call::kSyncDirectory)) {
    return "the account directory was not synced before the paper was reported";
  }
  const std::size_t directorySync = i;
  if (before(Call::kName)) {
    return before(Call::kSyncTemporary) ? std::string()
                                        : "the paper was not synced before it got its name";
  }
  i = directorySync;
  return before(Call::kSyncPaper) ? std::string()
                                  : "the paper was not synced before its directory was";
}

TEST_P(DurablePapers, AreSyncedWithTheirNamesBeforeTheyAreReported) {
  const dialogue::Settings settings = dialogue::configuredSettings();
  if (settings.platform != "linux") {
    GTEST_SKIP() << "strace traces programs of this system only, not " << settings.platform;
  }
  dialogue::CaseRoot root;
  const std::string skip = prepare(root, GetParam());
  if (!skip.empty()) {
    GTEST_SKIP() << skip;
  }
  const std::string trace = (root.root() / "strace.out").string();
  std::vector<std::string> command = {
      "strace", "-f",  "-y",
      "-s",     "256", "-o",
      trace,    "-e",  "trace=fsync,fdatasync,write,link,linkat,renameat2"};
  command.insert(command.end(), settings.command.begin(), settings.command.end());
  const int papers = 3;

  const ProcessOutcome run =
      test_support::runProcess(command, root.work(), sessionInput(papers), settings.timeoutSeconds);
  std::ifstream lines(trace);
  if (!lines) {
    GTEST_SKIP() << "strace (Debian package strace) cannot trace here: " << run.errors
                 << run.ending;
  }
  EXPECT_EQ(countOf(run.output, kSuccess), papers) << run.errors;
  const std::string directory = fs::weakly_canonical(root.root() / "paper" / "zhangsan").string();
  std::vector<std::vector<Call>> reported(1);
  for (std::string line; std::getline(lines, line);) {
    const Call call = callOf(line, directory);
    if (call == Call::kSuccess) {
      reported.emplace_back();
    } else if (call != Call::kOther) {
      reported.back().push_back(call);
    }
  }
  ASSERT_EQ(static_cast<int>(reported.size()), papers + 1) << "success lines in the trace";
  for (int paper = 0; paper < papers; ++paper) {
    EXPECT_EQ(orderFault(reported[paper]), "") << "paper " << paper + 1 << " of the session";
  }
}

INSTANTIATE_TEST_SUITE_P(OnEachFileSystem, DurablePapers,
                         testing::Values(FileSystem{"TemporaryDirectory", ""},
                                         FileSystem{"Exfat", "exfat paper 64M"}),
                         [](const testing::TestParamInfo<FileSystem>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
