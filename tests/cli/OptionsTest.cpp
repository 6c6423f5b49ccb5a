// The command-line options of the real executable: what each writes to which stream, and the
// exit status. Standard input is empty, so a run that wrongly starts the dialogue shows its
// banner on standard output.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchTree.h"

namespace {

// Each argument in single quotes, so that an empty one shows in a failure message.
std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    text += " '" + argument + "'";
  }
  return text;
}

// Runs mathpaper with `arguments` in a fresh empty working directory, stdin at end of file.
test_support::ProcessOutcome run(const std::vector<std::string>& arguments) {
  const test_support::ScratchTree directory(test_support::ScratchTree::Layout::kEmpty,
                                            "mathpaper-cli-");
  std::vector<std::string> command = {MATHPAPER_EXECUTABLE};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return test_support::runProcess(command, directory.root(), "", 10);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class HelpTest : public testing::TestWithParam<std::string> {};

TEST_P(HelpTest, PrintsUsageInBothLanguagesAndExitsZero) {
  const test_support::ProcessOutcome outcome = run({GetParam()});
  EXPECT_EQ(outcome.status, 0) << outcome.ending;
  EXPECT_EQ(outcome.output.rfind("用法 Usage: mathpaper", 0), 0U) << outcome.output;
  for (const char* part : {"users.txt", "../paper/", "--version", "显示版本", "工作目录"}) {
    EXPECT_TRUE(contains(outcome.output, part)) << "missing " << part << " in\n" << outcome.output;
  }
  EXPECT_EQ(outcome.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Options, HelpTest, testing::Values("--help", "-h"));

TEST(VersionTest, PrintsTheProjectVersionAndExitsZero) {
  const test_support::ProcessOutcome outcome = run({"--version"});
  EXPECT_EQ(outcome.status, 0) << outcome.ending;
  EXPECT_EQ(outcome.output, std::string("mathpaper ") + MATHPAPER_VERSION + "\n");
  EXPECT_EQ(outcome.errors, "");
}

struct WrongLine {
  std::vector<std::string> arguments;
  std::string named;  // the argument the message must name
};

std::ostream& operator<<(std::ostream& out, const WrongLine& line) {
  return out << "mathpaper" << joined(line.arguments);
}

class WrongArgumentTest : public testing::TestWithParam<WrongLine> {};

TEST_P(WrongArgumentTest, NamesItOnOneStderrLineAndExitsTwo) {
  const WrongLine& line = GetParam();
  const test_support::ProcessOutcome outcome = run(line.arguments);
  const std::string where = "arguments:" + joined(line.arguments);
  EXPECT_EQ(outcome.status, 2) << where << " " << outcome.ending;
  EXPECT_EQ(outcome.output, "") << where;
  EXPECT_TRUE(contains(outcome.errors, "'" + line.named + "'")) << where << "\n" << outcome.errors;
  EXPECT_TRUE(contains(outcome.errors, "mathpaper --help")) << where << "\n" << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << where << "\n"
                                                                  << outcome.errors;
}

INSTANTIATE_TEST_SUITE_P(Options, WrongArgumentTest,
                         testing::Values(WrongLine{{"--bogus"}, "--bogus"}, WrongLine{{"-x"}, "-x"},
                                         WrongLine{{"users.txt"}, "users.txt"}, WrongLine{{""}, ""},
                                         WrongLine{{"--version=2"}, "--version=2"},
                                         WrongLine{{"--help", "--verbose"}, "--verbose"},
                                         WrongLine{{"--version", "-"}, "-"}));

}  // namespace
