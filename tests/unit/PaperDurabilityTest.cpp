// Saving a paper through a platform layer that fails one chosen operation on the real
// filesystem: every failure is a failed save that leaves nothing behind.

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FileUtil.h"
#include "PaperFormat.h"
#include "PaperManager.h"
#include "QuestionGenerator.h"
#include "ScratchTree.h"
#include "StringUtil.h"
#include "gtest/gtest.h"
#include "platform/Env.h"

namespace {

namespace fs = std::filesystem;
using test_support::endsWith;
using test_support::filesBelow;

// Each test builds a PaperManager on a FaultyEnv, which forwards to the real platform, wraps every
// file it creates in a FaultyFile and injects the failure chosen by a FaultCase. The environment
// and its files write to one shared log, so a test can check both the files on disk and the order
// of the steps that put them there. ListGenerator supplies known questions, which makes the
// paper's text predictable and shows whether a failed save used up its question.
const char* const kAccountDir = "../paper/zhangsan";
// The file name follows from the clock in FaultyEnv::localTime: 9:05:07 on 2026-1-3 gives 9-5-7,
// without leading zeros.
const char* const kPaper = "../paper/zhangsan/2026-1-3-9-5-7.txt";

// The operation that fails; file operations fail only on files whose name ends in the suffix.
enum class Fault { kNone, kAppend, kSync, kClose, kPublish, kAccountSync, kParentSync };

struct FaultCase {
  const char* name;
  Fault fault;
  const char* suffix;     // of the file whose append, sync or close fails
  bool linksUnsupported;  // publish answers kUnsupported, as on exFAT
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
  return out << c.name;
}

// An input/output error of the device, as the system would report it.
platform::Status deviceError() {
  return {platform::Status::Kind::kOther, 5, "Input/output error"};
}

// `real`, or a device error when `fault` is the one that is to fail as `operation`.
platform::Status failIf(platform::Status real, Fault operation, Fault fault) {
  // The caller's real operation has already run when this is entered, since it is evaluated as an
  // argument. A failing append has therefore still passed its data to the real file, and a failing
  // close has still called the real close.
  return fault == operation ? deviceError() : std::move(real);
}

// Passes the file operations on to the real file, failing the one named by `fault`.
class FaultyFile : public platform::WritableFile {
 public:
  // Keeps a reference to the environment's log, so the environment must outlive the file. The
  // fault is copied, so a later heal() does not change a file that is already open.
  FaultyFile(std::unique_ptr<platform::WritableFile> file, Fault fault,
             std::vector<std::string>& log)
      : file_(std::move(file)), fault_(fault), log_(log) {}

  platform::Status append(std::string_view data) override {
    // Logged before the operation runs, so a failing step appears in the log as well.
    log_.emplace_back("append");
    return failIf(file_->append(data), Fault::kAppend, fault_);
  }
  platform::Status sync() override {
    log_.emplace_back("sync");
    return failIf(file_->sync(), Fault::kSync, fault_);
  }
  platform::Status close() override {
    log_.emplace_back("close");
    return failIf(file_->close(), Fault::kClose, fault_);
  }

 private:
  const std::unique_ptr<platform::WritableFile> file_;
  const Fault fault_;
  std::vector<std::string>& log_;
};

// The real platform with one failing operation, a clock fixed at 2026-1-3 9:05:07 and a log of
// the operations that make a paper last, in the order they ran.
class FaultyEnv : public platform::EnvWrapper {
 public:
  explicit FaultyEnv(const FaultCase& c) : EnvWrapper(platform::Env::real()), case_(c) {}

  // Clears the fault only. A case without links keeps linksUnsupported, so the save after it takes
  // the direct route again.
  void heal() { case_.fault = Fault::kNone; }
  const std::vector<std::string>& log() const { return log_; }

  platform::Status createNewFile(const fs::path& path,
                                 std::unique_ptr<platform::WritableFile>& file) override {
    platform::Status result = target().createNewFile(path, file);
    // A refused creation is passed on unchanged and not logged; there is no file to wrap then.
    if (result.ok()) {
      log_.push_back("create " + path.filename().string());
      // The suffix selects which of a save's files misbehaves: with ".txt" the temporary is
      // written normally and only the file written directly under the final name fails. A publish
      // or directory fault handed to a FaultyFile has no effect, as it matches none of its three
      // operations.
      const bool faulty = endsWith(path.string(), case_.suffix);
      file =
          std::make_unique<FaultyFile>(std::move(file), faulty ? case_.fault : Fault::kNone, log_);
    }
    return result;
  }

  platform::Status publish(const fs::path& from, const fs::path& to) override {
    log_.push_back("publish " + to.filename().string());
    // Returns before the real publish, so the final name never appears. The log already holds the
    // attempt.
    if (case_.fault == Fault::kPublish) {
      return deviceError();
    }
    if (case_.linksUnsupported) {
      return {platform::Status::Kind::kUnsupported, 1, "Operation not permitted"};
    }
    return target().publish(from, to);
  }

  platform::Status syncDirectory(const fs::path& dir) override {
    // Normalised so that log entries and the comparison below do not depend on a trailing slash:
    // "../paper/zhangsan/" becomes "../paper/zhangsan".
    std::string name = dir.lexically_normal().generic_string();
    if (name.size() > 1 && name.back() == '/') {
      name.pop_back();
    }
    log_.push_back("sync directory " + name);
    // A prefix test: ".." and "../paper" do not start with the account path and so count as
    // parents, whose sync fails under kParentSync.
    const bool account = name.rfind(kAccountDir, 0) == 0;
    const Fault fails = account ? Fault::kAccountSync : Fault::kParentSync;
    return failIf(target().syncDirectory(dir), fails, case_.fault);
  }

  bool localTime(platform::LocalTime& now) override {
    // The clock never advances, so papers saved through one environment all compete for the same
    // stamp.
    now = {2026, 1, 3, 9, 5, 7};
    return true;
  }

 private:
  FaultCase case_;
  std::vector<std::string> log_;
};

// Offers the given questions in turn, then repeats the last for ever.
class ListGenerator : public QuestionGenerator {
 public:
  explicit ListGenerator(std::vector<std::string> questions) : questions_(std::move(questions)) {}
  std::string generateQuestion() override {
    // With two questions the first call returns index 0 and moves next_ to 1; from then on 1 + 1 <
    // 2 is false and the last one is repeated. The list must not be empty, because back() needs an
    // element.
    return next_ + 1 < questions_.size() ? questions_[next_++] : questions_.back();
  }

 private:
  const std::vector<std::string> questions_;
  std::size_t next_ = 0;
};

std::unique_ptr<QuestionGenerator> questions(std::vector<std::string> texts) {
  return std::make_unique<ListGenerator>(std::move(texts));
}

class FailedSyncTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FailedSyncTest, ReportsTheFailureAndLeavesNothingBehind) {
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
  FaultyEnv env(GetParam());
  std::ostringstream diagnostics;
  PaperManager manager("张三", questions({"1 + 2 = ?", "3 + 4 = ?"}), diagnostics, env);

  EXPECT_FALSE(manager.generatePaper(1));
  // The message names the final paper even when the step that failed was on the temporary file.
  EXPECT_EQ(diagnostics.str(), std::string("Unable to write file ") + kPaper + "\n");
  EXPECT_EQ(filesBelow(dir.root()), std::set<std::string>{});
  if (GetParam().fault == Fault::kParentSync) {
    // Removed again, so that the next save makes it anew and syncs its parent then.
    EXPECT_FALSE(fs::exists(kAccountDir));
  }

  // The failed paper's question did not go into the history: the next paper may take it.
  env.heal();
  // A fresh generator offers the same first question again. Had the failed save put it into the
  // history, the paper below would hold "1.3 + 4 = ?" instead.
  manager.setGenerator(questions({"1 + 2 = ?", "3 + 4 = ?"}));
  ASSERT_TRUE(manager.generatePaper(1)) << diagnostics.str();
  EXPECT_EQ(filesBelow(dir.root()), std::set<std::string>{"paper/zhangsan/2026-1-3-9-5-7.txt"});
  EXPECT_EQ(test_support::readFile(kPaper), test_support::withSystemLineEnds("1.1 + 2 = ?\n\n"));
}

// The account directory does not exist when each case starts, which is what makes the save sync a
// parent and lets ParentDirectorySync fail. The cases without links use ".txt" to get past the
// temporary and fail in the second, direct write.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, FailedSyncTest,
    testing::Values(FaultCase{"TemporaryWrite", Fault::kAppend, ".tmp", false},
                    FaultCase{"TemporarySync", Fault::kSync, ".tmp", false},
                    FaultCase{"TemporaryClose", Fault::kClose, ".tmp", false},
                    FaultCase{"Publish", Fault::kPublish, "", false},
                    FaultCase{"AccountDirectorySync", Fault::kAccountSync, "", false},
                    FaultCase{"ParentDirectorySync", Fault::kParentSync, "", false},
                    FaultCase{"DirectWriteWithoutLinks", Fault::kAppend, ".txt", true},
                    FaultCase{"DirectSyncWithoutLinks", Fault::kSync, ".txt", true},
                    FaultCase{"DirectCloseWithoutLinks", Fault::kClose, ".txt", true},
                    FaultCase{"AccountDirectorySyncWithoutLinks", Fault::kAccountSync, "", true}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(DurablePaperTest, SyncsThePaperAndThenItsNameBeforeReportingIt) {
  for (const bool linksUnsupported : {false, true}) {
    const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
    // Made beforehand so that no parent gets a new entry and the log holds no parent syncs.
    fs::create_directories(kAccountDir);
    FaultyEnv env({"", Fault::kNone, "", linksUnsupported});
    std::ostringstream diagnostics;
    PaperManager manager("张三", questions({"1 + 2 = ?"}), diagnostics, env);

    ASSERT_TRUE(manager.generatePaper(1)) << diagnostics.str();
    const std::vector<std::string> linked = {
        "create 2026-1-3-9-5-7.tmp",       "append", "sync", "close", "publish 2026-1-3-9-5-7.txt",
        "sync directory ../paper/zhangsan"};
    // The temporary is written in full before publish answers kUnsupported; only then is the paper
    // written again under its final name. In both routes the directory sync comes last, after the
    // name exists.
    const std::vector<std::string> direct = {
        "create 2026-1-3-9-5-7.tmp", "append", "sync", "close", "publish 2026-1-3-9-5-7.txt",
        "create 2026-1-3-9-5-7.txt", "append", "sync", "close", "sync directory ../paper/zhangsan"};
    EXPECT_EQ(env.log(), linksUnsupported ? direct : linked)
        << "links unsupported " << linksUnsupported;
    EXPECT_EQ(filesBelow(dir.root()), std::set<std::string>{"paper/zhangsan/2026-1-3-9-5-7.txt"});
  }
}

TEST(DurablePaperTest, WithoutLinksNumbersThePapersAndSparesForeignFiles) {
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
  // This has the very name a save would give its temporary under the fixed clock, so the manager
  // has to work around it.
  test_support::writeFile("../paper/zhangsan/2026-1-3-9-5-7.tmp", "someone else's");
  FaultyEnv env({"", Fault::kNone, "", true});
  std::ostringstream diagnostics;
  PaperManager manager("张三", questions({"1 + 2 = ?", "3 + 4 = ?", "5 + 6 = ?"}), diagnostics,
                       env);

  // All three saves get the same stamp, so the second and third papers take the suffixes _2 and
  // _3. Each draws one question, which puts "5 + 6 = ?" on the third.
  for (int paper = 0; paper < 3; ++paper) {
    ASSERT_TRUE(manager.generatePaper(1)) << diagnostics.str();
  }
  EXPECT_EQ(diagnostics.str(), "");
  EXPECT_EQ(filesBelow(dir.root()),
            (std::set<std::string>{
                "paper/zhangsan/2026-1-3-9-5-7.tmp", "paper/zhangsan/2026-1-3-9-5-7.txt",
                "paper/zhangsan/2026-1-3-9-5-7_2.txt", "paper/zhangsan/2026-1-3-9-5-7_3.txt"}));
  EXPECT_EQ(test_support::readFile("../paper/zhangsan/2026-1-3-9-5-7.tmp"), "someone else's");
  EXPECT_EQ(test_support::readFile("../paper/zhangsan/2026-1-3-9-5-7_3.txt"),
            test_support::withSystemLineEnds("1.5 + 6 = ?\n\n"));
}

TEST(DurablePaperTest, MakingTheAccountDirectorySyncsEachParentThatGotANewEntry) {
  const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
  FaultyEnv env({"", Fault::kNone, "", false});
  std::ostringstream diagnostics;
  PaperManager manager("张三", questions({"1 + 2 = ?"}), diagnostics, env);

  ASSERT_TRUE(manager.generatePaper(1)) << diagnostics.str();
  std::vector<std::string> directories;
  for (const std::string& step : env.log()) {
    if (step.rfind("sync directory ", 0) == 0) {
      // 15 is the length of "sync directory " with its trailing space, leaving just the path.
      directories.push_back(step.substr(15));
    }
  }
  // From the outside in: ".." gained the entry paper, "../paper" gained zhangsan, and the account
  // directory gained the paper itself.
  EXPECT_EQ(directories, (std::vector<std::string>{"..", "../paper", "../paper/zhangsan"}));
}

}  // namespace
