// Running another program: its arguments reach it as they are, its exit status comes back, and
// the deadline ends it. The child is the tests' stand-in, built for the system under test.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "FileUtil.h"
#include "ScratchTree.h"
#include "gtest/gtest.h"
#include "platform/Process.h"

namespace {

using platform::ProgramOutcome;
using platform::ProgramRun;

// Prepares a run that a test can still alter before handing it over. The 60 second deadline keeps
// a child that hangs from holding up the tests.
ProgramRun standIn(std::vector<std::string> arguments) {
  ProgramRun run;
  run.program = std::filesystem::u8path(STAND_IN_PROGRAM);
  run.arguments = std::move(arguments);
  run.deadline = std::chrono::seconds(60);
  return run;
}

TEST(ProcessTest, ReturnsTheExitStatusOfTheProgram) {
  for (const int status : {0, 3, 77}) {
    const ProgramOutcome outcome = platform::runProgram(standIn({"exit", std::to_string(status)}));
    EXPECT_EQ(outcome.ending, ProgramOutcome::Ending::kExited) << status;
    EXPECT_EQ(outcome.code, status);
  }
}

TEST(ProcessTest, HandsOverEveryArgumentAsItIsWithoutAShell) {
  // The record is read from this directory after the run, so the working directory must change
  // before the child starts. Being declared last, `here` is destroyed before `dir`.
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kEmpty, "process-");
  const test_support::ScopedWorkingDirectory here(dir.root());
  // These could be changed on the way: an empty argument lost, a backslash before a quote read as
  // an escape, $(touch x) run, %PATH% expanded.
  const std::vector<std::string> arguments = {
      "a b",        "",       R"("quoted")", R"(back\slash\)", R"(tail\\")",
      "$(touch x)", "; echo", "%PATH%",      "张三的试卷",     "--print-to-pdf=试卷 1.pdf",
      "\t"};
  std::vector<std::string> words = {"record"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const ProgramOutcome outcome = platform::runProgram(standIn(words));
  ASSERT_EQ(outcome.ending, ProgramOutcome::Ending::kExited);
  ASSERT_EQ(outcome.code, 0);
  std::string expected;
  for (const std::string& argument : arguments) {
    // A line feed after each argument makes even the empty one leave a trace, a line of its own.
    expected += argument + "\n";
  }
  EXPECT_EQ(test_support::readFile(dir / "stand-in-arguments.txt"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(ProcessTest, EndsTheProgramAtTheDeadline) {
  ProgramRun run = standIn({"sleep", "600000"});
  run.deadline = std::chrono::milliseconds(300);
  const auto start = std::chrono::steady_clock::now();
  const ProgramOutcome outcome = platform::runProgram(run);
  EXPECT_EQ(outcome.ending, ProgramOutcome::Ending::kPastDeadline);
  // A hundred times the 300 ms deadline leaves room for a slow machine, yet stays below the 60
  // seconds that standIn() sets.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(ProcessTest, SaysWhyAProgramThatIsNotThereDidNotStart) {
  ProgramRun run = standIn({});
  run.program = std::filesystem::path(STAND_IN_PROGRAM).parent_path() / "no-such-program";
  const ProgramOutcome outcome = platform::runProgram(run);
  EXPECT_EQ(outcome.ending, ProgramOutcome::Ending::kNotStarted);
  EXPECT_EQ(outcome.reason.kind(), platform::Status::Kind::kNotFound) << outcome.reason.message();
}

}  // namespace
