// The command-line options of the real executable: what each writes to which stream, and the
// exit status. Standard input is empty, so a run that wrongly starts the dialogue shows its
// banner on standard output.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    text += " " + shellQuoted(argument);
  }
  return text;
}

// Runs mathpaper with `arguments` in a fresh empty working directory, stdin at end of file.
Outcome run(const std::vector<std::string>& arguments) {
  std::string directory = testing::TempDir() + "mathpaper-cli-XXXXXX";
  if (mkdtemp(directory.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a directory from " << directory;
    return {};
  }
  const std::string out = directory + "/out";
  const std::string err = directory + "/err";
  const std::string command = "cd " + shellQuoted(directory) + " && " +
                              shellQuoted(MATHPAPER_EXECUTABLE) + joined(arguments) +
                              " </dev/null >out 2>err";
  const int raw = std::system(command.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = contentsOf(out);
  outcome.err = contentsOf(err);
  std::filesystem::remove_all(directory);
  return outcome;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class HelpTest : public testing::TestWithParam<std::string> {};

TEST_P(HelpTest, PrintsUsageInBothLanguagesAndExitsZero) {
  const Outcome outcome = run({GetParam()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out.rfind("用法 Usage: mathpaper", 0), 0U) << outcome.out;
  for (const char* part : {"users.txt", "../paper/", "--version", "显示版本", "工作目录"}) {
    EXPECT_TRUE(contains(outcome.out, part)) << "missing " << part << " in\n" << outcome.out;
  }
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Options, HelpTest, testing::Values("--help", "-h"));

TEST(VersionTest, PrintsTheProjectVersionAndExitsZero) {
  const Outcome outcome = run({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, std::string("mathpaper ") + MATHPAPER_VERSION + "\n");
  EXPECT_EQ(outcome.err, "");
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
  const Outcome outcome = run(line.arguments);
  const std::string where = "arguments:" + joined(line.arguments);
  EXPECT_EQ(outcome.status, 2) << where;
  EXPECT_EQ(outcome.out, "") << where;
  EXPECT_TRUE(contains(outcome.err, "'" + line.named + "'")) << where << "\n" << outcome.err;
  EXPECT_TRUE(contains(outcome.err, "mathpaper --help")) << where << "\n" << outcome.err;
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << where << "\n" << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Options, WrongArgumentTest,
                         testing::Values(WrongLine{{"--bogus"}, "--bogus"}, WrongLine{{"-x"}, "-x"},
                                         WrongLine{{"users.txt"}, "users.txt"}, WrongLine{{""}, ""},
                                         WrongLine{{"--version=2"}, "--version=2"},
                                         WrongLine{{"--help", "--verbose"}, "--verbose"},
                                         WrongLine{{"--version", "-"}, "-"}));

}  // namespace
