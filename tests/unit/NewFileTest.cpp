// The one durable write of a new file, on the real file system of this system: the names it
// takes, what it never replaces, and the system's reason when it fails.

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FileUtil.h"
#include "ScratchTree.h"
#include "gtest/gtest.h"
#include "platform/Env.h"
#include "platform/NewFile.h"

namespace {

namespace fs = std::filesystem;
using platform::NewFileOptions;
using platform::WriteResult;
using platform::WriteStep;
using Kind = platform::Status::Kind;

// Both helpers only fill in the options and hand the write to platform::writeNewFile on the real
// system; they check nothing, so each test judges the result itself.
class NewFileTest : public testing::Test {
 protected:
  // A write of `bytes` under exactly `name` in the scratch directory, or in `below` there.
  WriteResult writeExact(const std::string& name, const std::string& bytes, bool replace,
                         const std::string& below = "") {
    NewFileOptions options;
    // A directory named by `below` is not made here, which is what lets a test write into a
    // missing one.
    options.directory = below.empty() ? dir : dir / below;
    options.stem = name;
    options.replace = replace;
    // The leading dot keeps the temporary file's stem apart from the final name, which is `name`
    // itself in this kind of write.
    options.temporaryStem = "." + name;
    return platform::writeNewFile(env, options, bytes);
  }

  // A write of `bytes` under the first free numbered name of `stem` with ".txt".
  WriteResult writeNumbered(const std::string& stem, const std::string& bytes) {
    NewFileOptions options;
    options.directory = dir;
    options.stem = stem;
    options.extension = ".txt";
    // With this naming a taken name is not an error: the write goes on to the next number.
    // `replace` and `temporaryStem` keep their defaults.
    options.naming = platform::Naming::kNextFree;
    return platform::writeNewFile(env, options, bytes);
  }

  platform::Env& env = platform::Env::real();
  const test_support::ScratchTree tree;
  // Depends on `tree` being initialised first, so it must stay below it.
  const fs::path dir = tree.work();
};

TEST_F(NewFileTest, WritesAnExactNameOnceAndReplacesOnlyWhenAsked) {
  const WriteResult first = writeExact("out.html", "first", false);
  ASSERT_TRUE(first.ok()) << first.status.message();
  EXPECT_EQ(first.path, dir / "out.html");

  const WriteResult second = writeExact("out.html", "second", false);
  // A taken name is reported under kWrite with the kind kTaken; kCreate is the step given for a
  // missing directory further down.
  EXPECT_EQ(second.failedStep, WriteStep::kWrite);
  EXPECT_EQ(second.status.kind(), Kind::kTaken);
  EXPECT_EQ(test_support::readFile(dir / "out.html"), "first");

  const WriteResult third = writeExact("out.html", "third", true);
  ASSERT_TRUE(third.ok()) << third.status.message();
  EXPECT_EQ(test_support::readFile(dir / "out.html"), "third");
  // The name stands alone after two successful writes and a refused one, so none of them left a
  // temporary file behind.
  EXPECT_EQ(test_support::entryNames(dir), std::set<std::string>{"out.html"});
}

TEST_F(NewFileTest, NumbersTheNamesAndSparesEveryFileThere) {
  test_support::writeFile(dir / "s.tmp", "someone else's");
  test_support::writeFile(dir / "s_3.txt", "earlier");
  std::vector<std::string> names;
  // The first write gets the plain name and numbering starts at 2. "s_3.txt" is there already, so
  // the third write passes over it to "s_4.txt" and the fourth gets "s_5.txt".
  for (const char* bytes : {"a", "b", "c", "d"}) {
    const WriteResult written = writeNumbered("s", bytes);
    ASSERT_TRUE(written.ok()) << written.status.message();
    names.push_back(written.path.filename().string());
    EXPECT_EQ(test_support::readFile(written.path), bytes);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"s.txt", "s_2.txt", "s_4.txt", "s_5.txt"}));
  EXPECT_EQ(test_support::readFile(dir / "s.tmp"), "someone else's");
  EXPECT_EQ(test_support::readFile(dir / "s_3.txt"), "earlier");
  // Four new files and the two that were there before; a temporary file left over would make it
  // more.
  EXPECT_EQ(test_support::entryNames(dir).size(), 6U);
}

TEST_F(NewFileTest, NamesTheStepAndTheSystemsReasonOfAFailure) {
  fs::create_directory(dir / "taken.html");
  struct Case {
    const char* what;
    // Filled while the list of cases is built, so both writes have run before the loop checks the
    // first. "taken.html" must therefore exist before the list.
    WriteResult result;
    WriteStep step;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"into a missing directory", writeExact("out.html", "x", false, "missing"),
       WriteStep::kCreate, Kind::kNotFound},
      {"over a directory", writeExact("taken.html", "x", true), WriteStep::kWrite,
       Kind::kIsADirectory},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.failedStep, c.step) << c.what;
    EXPECT_EQ(c.result.status.kind(), c.kind) << c.what << ": " << c.result.status.message();
    EXPECT_NE(c.result.status.systemCode(), 0) << c.what;
    EXPECT_NE(c.result.status.message(), "") << c.what;
  }
  // Neither failed write may leave a temporary file, and the directory that stood in the way is
  // still there.
  EXPECT_EQ(test_support::entryNames(dir), std::set<std::string>{"taken.html"});
}

// The real system, with the directory's sync answering `answer`.
class DirectorySyncEnv : public platform::EnvWrapper {
 public:
  explicit DirectorySyncEnv(platform::Status answer)
      : EnvWrapper(platform::Env::real()), answer_(std::move(answer)) {}

  // Answers without touching the directory, so the outcome does not depend on what this system's
  // file system can sync.
  platform::Status syncDirectory(const fs::path& /*dir*/) override { return answer_; }

 private:
  platform::Status answer_;
};

TEST_F(NewFileTest, CountsAFailedDirectorySyncAsAFailedWriteWhereADirectoryCanBeSynced) {
  struct Case {
    const char* what;
    platform::Status sync;
    bool replace;
    bool written;
    std::string left;  // the file's content afterwards; empty for no file
  };
  const std::vector<Case> cases = {
      {"unsupported", {Kind::kUnsupported, 22, "Invalid argument"}, false, true, "new"},
      {"device error", {Kind::kOther, 5, "Input/output error"}, false, false, ""},
      // The earlier file is gone already, so the new one is kept, though not reported written.
      {"device error on replacing", {Kind::kOther, 5, "Input/output error"}, true, false, "new"},
  };
  for (const Case& c : cases) {
    // A tree for each case, since all of them write "out.html" and count the entries; a file left
    // by one case would change the result of the next.
    const test_support::ScratchTree scratch;
    if (c.replace) {
      test_support::writeFile(scratch.work() / "out.html", "earlier");
    }
    DirectorySyncEnv syncing(c.sync);
    NewFileOptions options;
    options.directory = scratch.work();
    options.stem = "out.html";
    options.replace = c.replace;
    options.temporaryStem = ".out.html";
    const WriteResult result = platform::writeNewFile(syncing, options, "new");
    EXPECT_EQ(result.ok(), c.written) << c.what;
    // An unsupported sync still counts as written, so there is no failure message to compare in
    // that case.
    if (!c.written) {
      EXPECT_EQ(result.status.message(), c.sync.message()) << c.what;
    }
    EXPECT_EQ(test_support::readFile(scratch.work() / "out.html"), c.left) << c.what;
    // The expected content is empty both for no file and for an empty one, so the count of entries
    // tells them apart: 0 when the new file was taken away again, 1 when it was kept.
    EXPECT_EQ(test_support::entryNames(scratch.work()).size(), c.left.empty() ? 0U : 1U) << c.what;
  }
}

TEST_F(NewFileTest, MakesMissingDirectoriesAndSaysWhyItCannot) {
  EXPECT_TRUE(platform::makeDirectories(env, dir / "a" / "b" / "c").ok());
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
  // Directories that exist already are a success here, although Env::makeDirectory answers kTaken
  // for them.
  EXPECT_TRUE(platform::makeDirectories(env, dir / "a" / "b").ok());

  test_support::writeFile(dir / "file", "x");
  // A regular file stands where a parent directory is needed, so nothing can be made below it.
  const WriteResult made = platform::makeDirectories(env, dir / "file" / "sub");
  EXPECT_EQ(made.failedStep, WriteStep::kMakeDirectory);
  EXPECT_NE(made.status.message(), "");
}

// The real system, with the making of a directory answering as given: made by another process
// just before (kTaken after making it), or refused with the system's reason.
class DirectoryMakingEnv : public platform::EnvWrapper {
 public:
  explicit DirectoryMakingEnv(bool raced) : EnvWrapper(platform::Env::real()), raced_(raced) {}

  platform::Status makeDirectory(const fs::path& dir) override {
    if (!raced_) {
      return {Kind::kNoSpace, 28, "No space left on device"};
    }
    // The directory is really made before kTaken is returned, so a caller that looks at the name
    // afterwards finds a directory there. The result of this call is dropped, since the answer is
    // fixed.
    target().makeDirectory(dir);
    return {Kind::kTaken, 17, "File exists"};
  }

 private:
  const bool raced_;
};

TEST_F(NewFileTest, TakesADirectoryMadeMeanwhileAndTellsADirectoryThatCannotBeMade) {
  DirectoryMakingEnv raced(true);
  // Every directory made on the way is answered with kTaken, "a" as well as "a/b", so the call
  // must go on after the first such answer to reach the second.
  EXPECT_TRUE(platform::makeDirectories(raced, dir / "a" / "b").ok());
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));

  DirectoryMakingEnv full(false);
  const WriteResult made = platform::makeDirectories(full, dir / "c");
  EXPECT_EQ(made.failedStep, WriteStep::kMakeDirectory);
  EXPECT_EQ(made.status.kind(), Kind::kNoSpace);
  EXPECT_FALSE(fs::exists(dir / "c"));

  // A directory whose entry cannot be synced into its parent goes again.
  DirectorySyncEnv failing({Kind::kOther, 5, "Input/output error"});
  const WriteResult unsynced = platform::makeDirectories(failing, dir / "d");
  // The directory itself could be made and only the sync failed, so the step is kWrite and not
  // kMakeDirectory as in the case above.
  EXPECT_EQ(unsynced.failedStep, WriteStep::kWrite);
  EXPECT_FALSE(fs::exists(dir / "d"));
}

}  // namespace
