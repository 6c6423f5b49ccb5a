// Two sessions of one account logged in at the same time, as two windows of one teacher: each
// paper of either avoids every question of the account's papers saved before it, the other
// session's papers saved after this one's login included.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "CaseRunner.h"
#include "ChildProcess.h"
#include "FileUtil.h"
#include "PaperFormat.h"
#include "Patterns.h"
#include "Sandbox.h"

namespace {

namespace fs = std::filesystem;

const int kPapers = 5;
const std::size_t kQuestions = 30;
const char* const kLogin = "1\n张三 123\n";
const char* const kMenuPrompt = "请输入指令: ";
const char* const kSuccess = "试卷生成成功！";

// What follows the login: `kPapers` papers of `kQuestions` questions, then logout and leave.
std::string papersAndLeave() {
  std::string input;
  for (int paper = 0; paper < kPapers; ++paper) {
    input += std::to_string(kQuestions) + "\n";
  }
  return input + "-1\n0\n";
}

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Waits until the file `path` holds `part`, for at most `seconds`; true when it does.
bool waitForText(const fs::path& path, const std::string& part, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (fs::exists(path, ec) && test_support::readFile(path).find(part) != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(ConcurrentSessions, RepeatNoQuestionOfThePapersTheOtherSavedMeanwhile) {
  const dialogue::Settings settings = dialogue::configuredSettings();
  dialogue::CaseRoot root;
  // 初中: its questions of one term (√n, n²) are few enough that two sessions that do not see
  // each other's papers repeat some of them in nearly every run of ten papers of 30.
  test_support::writeFile(root.work() / "users.txt", "初中 张三 123\n");

  // The second session types through a FIFO, so that it can log in, wait while the first one
  // works, and go on.
  const fs::path typed = root.root() / "second-session.in";
  ASSERT_EQ(::mkfifo(typed.c_str(), 0600), 0) << std::strerror(errno);
  test_support::ProcessRequest request;
  request.command = settings.command;
  request.directory = root.work();
  request.inputFile = typed;
  request.outputFile = root.root() / "second-session.out";
  request.timeoutSeconds = 6 * settings.timeoutSeconds;
  test_support::ChildProcess second(request);
  std::ofstream typing(typed);  // opens once the second session has opened its end
  typing << kLogin << std::flush;
  ASSERT_TRUE(waitForText(request.outputFile, kMenuPrompt, settings.timeoutSeconds))
      << "the second session did not log in";

  const test_support::ProcessOutcome first = test_support::runProcess(
      settings.command, root.work(), kLogin + papersAndLeave(), settings.timeoutSeconds);
  EXPECT_EQ(countOf(first.output, kSuccess), kPapers)
      << dialogue::visible(first.output) << dialogue::visible(first.errors);

  typing << papersAndLeave() << std::flush;
  typing.close();
  const test_support::ProcessOutcome secondEnd = second.wait();
  EXPECT_TRUE(secondEnd.ending.empty()) << "the second session " << secondEnd.ending;
  const std::string secondOutput = test_support::readFile(request.outputFile);
  EXPECT_EQ(countOf(secondOutput, kSuccess), kPapers)
      << dialogue::visible(secondOutput) << dialogue::visible(secondEnd.errors);
  // The second session's login found no paper yet, and its later looks at the folder say
  // nothing.
  EXPECT_EQ(secondEnd.errors, " 该用户目前还未生成过一张试卷 \n");

  std::map<std::string, std::string> fileOf;  // each question and the paper it is in
  int papers = 0;
  for (const fs::directory_entry& paper : fs::directory_iterator(root.root() / "paper/zhangsan")) {
    ++papers;
    const std::string name = paper.path().filename().string();
    for (const std::string& question : test_support::historyOf(test_support::readFile(paper))) {
      const auto [earlier, isNew] = fileOf.emplace(question, name);
      EXPECT_TRUE(isNew) << "\"" << question << "\" is in " << earlier->second << " and " << name;
    }
  }
  EXPECT_EQ(papers, 2 * kPapers);
  EXPECT_EQ(fileOf.size(), std::size_t{2} * kPapers * kQuestions);
}

}  // namespace
