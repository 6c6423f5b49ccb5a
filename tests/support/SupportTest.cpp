// The tests' own toolkit: the scratch tree and the child-process runner every suite relies on.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileUtil.h"
#include "ScratchTree.h"

namespace fs = std::filesystem;

using test_support::ProcessOutcome;
using test_support::ProcessRequest;
using test_support::runProcess;
using test_support::ScratchTree;

namespace {

// A tree with entries at every depth, a read-only file among them, so removal has work to do.
void fill(const ScratchTree& tree) {
  // writeFile makes the missing parents, so one call per file is enough to build the whole depth
  // of the tree.
  test_support::writeFile(tree / "paper" / "zhangsan" / "1.txt", "1. 1 + 1 = \n\n");
  test_support::writeFile(tree / "deep" / "er" / "still" / "file", "x");
  // On POSIX systems deleting a file needs write permission on its directory, not on the file, so
  // removal has to get past this one without a permission change.
  fs::permissions(tree / "deep" / "er" / "still" / "file", fs::perms::owner_read);
  // The target is relative to the link's own directory, so the link names the tree's deep/.
  // remove_all deletes the link itself and does not follow it.
  fs::create_symlink("deep", tree / "link");
}

// Runs `command` in the root with ten seconds to finish, so a child that hangs fails the test
// instead of stalling the suite.
ProcessOutcome runIn(const ScratchTree& tree, const std::vector<std::string>& command,
                     const std::string& input = "") {
  return runProcess(command, tree.root(), input, 10);
}

}  // namespace

// Each tree lives in an inner block, so its destructor has run before the checks on what is left
// behind.
TEST(ScratchTreeTest, RemovesItselfWithEverythingInItWhenItGoes) {
  struct Row {
    ScratchTree::Layout layout;
    bool work;
  };
  const std::vector<Row> rows = {{ScratchTree::Layout::kEmpty, false},
                                 {ScratchTree::Layout::kWork, true},
                                 {ScratchTree::Layout::kInsideWork, true}};
  const fs::path before = fs::current_path();
  for (const Row& row : rows) {
    // A scoped enum has no stream output, so the messages show the layout as its number, 0 for
    // kEmpty up to 2 for kInsideWork.
    const int layout = static_cast<int>(row.layout);
    fs::path root;
    {
      const ScratchTree tree(row.layout, "mathpaper-toolkit-");
      // A copy, because root() returns a reference into the tree and the path is needed after the
      // tree is gone.
      root = tree.root();
      ASSERT_TRUE(fs::is_directory(root)) << layout;
      EXPECT_EQ(fs::is_directory(tree.work()), row.work) << layout;
      EXPECT_EQ(tree.paper(), root / "paper") << layout;
      // rfind with start 0 can match at the front and nowhere else, which makes it a prefix test.
      EXPECT_EQ(root.filename().string().rfind("mathpaper-toolkit-", 0), 0U) << root;
      fill(tree);
    }
    // symlink_status looks at the entry itself, so even a dangling link at this path would count
    // as left over.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root))) << layout << " left " << root;
    // For kInsideWork this shows that the destructor went back to the earlier directory; the other
    // two layouts must not have moved at all.
    EXPECT_EQ(fs::current_path(), before) << layout;
  }
}

TEST(ScratchTreeTest, EntersWorkOnlyWhenAskedAndLeavesItWhenItGoes) {
  const fs::path before = fs::current_path();
  {
    const ScratchTree tree(ScratchTree::Layout::kInsideWork);
    // The system reports the working directory with symbolic links resolved, while the temporary
    // directory may be reached through one, hence canonical.
    EXPECT_EQ(fs::current_path(), fs::canonical(tree.work()));
    // The default layout makes work/ without entering it, so a second tree must leave the first
    // one's working directory alone.
    const ScratchTree beside;
    EXPECT_EQ(fs::current_path(), fs::canonical(tree.work()));
  }
  EXPECT_EQ(fs::current_path(), before);
}

TEST(ScratchTreeTest, GivesEveryTreeARootOfItsOwnAndKeepsOneWhenTold) {
  fs::path kept;
  {
    // Not const, unlike its neighbour, because keep() changes the tree.
    ScratchTree first;
    const ScratchTree second;
    EXPECT_NE(first.root(), second.root());
    first.keep();
    kept = first.root();
    test_support::writeFile(first / "note", "look here");
  }
  // readFile gives an empty string for a missing file, so this fails if the kept tree was removed
  // after all.
  EXPECT_EQ(test_support::readFile(kept / "note"), "look here");
  // A kept tree has no owner any more, so the test has to delete it.
  fs::remove_all(kept);
}

TEST(ChildProcessTest, CapturesOutputErrorsAndStatusApart) {
  const ScratchTree tree;
  struct Row {
    std::vector<std::string> command;
    std::string output;
    std::string errors;
    int status;
  };
  // The rows cover an absolute path, names looked up on PATH, and a name that does not exist,
  // which comes back as status 127 with nothing on either stream. The output with a NUL is built
  // with its length, 3, since a plain literal would stop after the a.
  const std::vector<Row> rows = {
      {{"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, "out\n", "err\n", 3},
      {{"sh", "-c", "printf 'a\\0b'"}, std::string("a\0b", 3), "", 0},
      {{"true"}, "", "", 0},
      {{"false"}, "", "", 1},
      {{"mathpaper-no-such-program"}, "", "", 127},
  };
  for (const Row& row : rows) {
    const ProcessOutcome run = runIn(tree, row.command);
    EXPECT_EQ(run.output, row.output) << row.command.front();
    EXPECT_EQ(run.errors, row.errors) << row.command.front();
    EXPECT_EQ(run.status, row.status) << row.command.front();
    // `ending` stays empty for a normal exit, a failing status included; it is filled when the
    // child is killed.
    EXPECT_EQ(run.ending, "") << row.command.front();
    EXPECT_LE(run.start, run.end) << row.command.front();
  }
}

TEST(ChildProcessTest, RunsInTheDirectoryItIsGiven) {
  const ScratchTree tree;
  // pwd -P prints the path with links resolved, so the expected side must be canonical too.
  EXPECT_EQ(runProcess({"pwd", "-P"}, tree.work(), "", 10).output,
            fs::canonical(tree.work()).string() + "\n");
}

TEST(ChildProcessTest, PassesEveryArgumentAsItStandsWithoutAShell) {
  const ScratchTree tree;
  test_support::writeFile(tree / "a.txt", "");
  // Each word would be changed, split, run or dropped if a shell or a joined command line came
  // between the runner and the program.
  const std::vector<std::string> words = {"a b",    "$HOME", "*",  "a.txt;false", "'q'",
                                          "\"dq\"", "`id`",  "",   "x\ny",        "|",
                                          ">out",   "&",     "\\", "~",           "中文"};
  // printf repeats its format for each remaining argument, so each word comes out in brackets on
  // its own; the empty word gives [].
  std::vector<std::string> command = {"printf", "[%s]\\n"};
  command.insert(command.end(), words.begin(), words.end());
  const ProcessOutcome run = runIn(tree, command);
  std::string expected;
  for (const std::string& word : words) {
    expected += "[" + word + "]\n";
  }
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.status, 0);
  // A shell would have turned >out into a file called out, so the directory must hold just what
  // the test and the tree made.
  EXPECT_EQ(test_support::entryNames(tree.root()), std::set<std::string>({"a.txt", "work"}));
}

TEST(ChildProcessTest, FeedsInputAndThenClosesIt) {
  const ScratchTree tree;
  // One MiB is more than a pipe usually holds, so the runner must write input and read output in
  // turn; finishing one before the other would deadlock with cat.
  const std::string large(1 << 20, 'x');
  const std::vector<std::string> inputs = {"", "typed\n", "no line end", large};
  for (const std::string& input : inputs) {
    const ProcessOutcome run = runIn(tree, {"cat"}, input);
    EXPECT_EQ(run.output.size(), input.size());
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print a megabyte; twenty bytes are
    // enough to tell the inputs apart.
    EXPECT_TRUE(run.output == input) << input.substr(0, 20);
    EXPECT_EQ(run.status, 0);
  }
  // A program that reads nothing does not block the runner, nor end it through a broken pipe.
  const ProcessOutcome ignored = runIn(tree, {"true"}, large);
  EXPECT_EQ(ignored.status, 0);
  EXPECT_EQ(ignored.ending, "");
}

TEST(ChildProcessTest, KillsAProgramThatOverrunsItsDeadline) {
  const ScratchTree tree;
  const auto started = std::chrono::steady_clock::now();
  const ProcessOutcome run = runProcess({"sleep", "30"}, tree.root(), "", 1);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(run.ending, "did not end within 1 s and was killed");
  EXPECT_EQ(run.status, -1);
  // Far above the one-second deadline to allow for a slow machine, yet below the 30 seconds the
  // child would sleep if nobody killed it.
  EXPECT_LT(took, std::chrono::seconds(20));

  // One that keeps its outputs open but stops writing is killed too.
  const ProcessOutcome quiet =
      runProcess({"sh", "-c", "echo begun; exec sleep 30"}, tree.root(), "", 1);
  // What was written before the kill is kept. The exec puts sleep in the shell's own process, so
  // no grandchild is left holding the outputs.
  EXPECT_EQ(quiet.output, "begun\n");
  EXPECT_EQ(quiet.ending, "did not end within 1 s and was killed");
}

TEST(ChildProcessTest, NamesTheSignalThatEndedTheProgram) {
  const ScratchTree tree;
  // $$ is the shell's own process id, so the child ends itself with SIGTERM, number 15.
  const ProcessOutcome run = runIn(tree, {"sh", "-c", "kill -TERM $$"});
  EXPECT_EQ(run.ending, "was killed by signal 15");
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(runIn(tree, {"true"}).signal, 0);
}

TEST(ChildProcessTest, StartsTheChildWithNoSignalIgnoredOrBlocked) {
  const ScratchTree tree;
  // This process ignores SIGPIPE once it has run a child, and a test may block signals.
  sigset_t blocked;
  // Blocked signals are inherited through fork and exec, so SIGINT would show in the child's mask
  // if the runner did not clear it.
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  runIn(tree, {"true"});
  // /proc/self is the process that reads it, here grep, so the lines describe the child and not
  // this test.
  const ProcessOutcome run = runIn(tree, {"grep", "-E", "^Sig(Ign|Blk)", "/proc/self/status"});
  // Restored before the check, so later tests in this process start with the mask they expect.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(run.output, "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST(ChildProcessTest, LetsATestActOnTheChildWhileItRuns) {
  const ScratchTree tree;
  ProcessRequest request;
  request.command = {"sleep", "30"};
  request.directory = tree.root();
  request.timeoutSeconds = 20;
  test_support::ChildProcess child(request);
  // Must stop the test on failure: kill with 0 or -1 would signal the process group or every
  // process it may reach.
  ASSERT_GT(child.pid(), 0);
  ASSERT_EQ(kill(child.pid(), SIGINT), 0);
  const ProcessOutcome run = child.wait();
  EXPECT_EQ(run.signal, SIGINT) << run.ending << run.status;
  // One never waited for goes with the object, and takes its child with it.
  int pid = 0;
  {
    const test_support::ChildProcess left(request);
    pid = left.pid();
  }
  // Signal 0 delivers nothing and just checks that the process exists. An unreaped zombie still
  // exists, so the destructor must both kill the child and wait for it.
  EXPECT_NE(kill(pid, 0), 0) << "child " << pid << " outlived its object";
}

TEST(ChildProcessTest, SetsTheEnvironmentOnTopOfItsOwn) {
  const ScratchTree tree;
  ProcessRequest request;
  // ${PATH:+set} prints set when PATH is not empty, which shows that the rest of the environment
  // is inherited without depending on its value.
  request.command = {"sh", "-c", R"(printf '%s|%s|%s' "$MATHPAPER_PROBE" "$HOME" "${PATH:+set}")"};
  request.directory = tree.root();
  request.environment = {"MATHPAPER_PROBE=a b", "HOME=/nowhere"};
  const ProcessOutcome run = runProcess(request);
  EXPECT_EQ(run.output, "a b|/nowhere|set");
}

TEST(ChildProcessTest, SendsOutputToAFileWhenTold) {
  const ScratchTree tree;
  ProcessRequest request;
  request.command = {"sh", "-c", "echo to-file; echo to-pipe >&2"};
  request.directory = tree.work();
  // A relative name is taken from the child's directory, so the file appears in work/.
  request.outputFile = "out.txt";
  const ProcessOutcome run = runProcess(request);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "to-pipe\n");
  EXPECT_EQ(test_support::readFile(tree.work() / "out.txt"), "to-file\n");

  request.command = {"echo", "lost"};
  // Writes to /dev/full fail as on a full disk, so echo must end with a failure; the runner must
  // not hide that by collecting the output itself.
  request.outputFile = "/dev/full";
  const ProcessOutcome full = runProcess(request);
  EXPECT_NE(full.status, 0) << "a write to /dev/full went through";
}

TEST(ChildProcessTest, ReadsInputFromAFileWhenTold) {
  const ScratchTree tree;
  test_support::writeFile(tree / "in.txt", "from the file\n");
  ProcessRequest request;
  // test -f holds for a regular file and not for a pipe, so the last word shows that the child has
  // the file itself as standard input.
  request.command = {"sh", "-c", "cat; test -f /dev/stdin && echo regular"};
  request.directory = tree.root();
  // Set alongside inputFile to show that the file wins.
  request.input = "never read";
  request.inputFile = "in.txt";
  EXPECT_EQ(runProcess(request).output, "from the file\nregular\n");
}

TEST(ChildProcessTest, FindsProgramsOnThePathOnly) {
  EXPECT_EQ(test_support::findOnPath("sh").filename(), "sh");
  EXPECT_TRUE(fs::exists(test_support::findOnPath("sh")));
  // An unknown program gives an empty path, not an exception.
  EXPECT_EQ(test_support::findOnPath("mathpaper-no-such-program"), fs::path());
}
