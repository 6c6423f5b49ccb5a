// The real platform layer of this system on a real file system: what the paper writer relies on.

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "FileUtil.h"
#include "ScratchTree.h"
#include "gtest/gtest.h"
#include "platform/Env.h"

namespace {

namespace fs = std::filesystem;
using Kind = platform::Status::Kind;

// GoogleTest constructs a new fixture, and with it a new ScratchTree, for each test, so the tests
// share no state through these members.
class EnvTest : public testing::Test {
 protected:
  platform::Env& env = platform::Env::real();
  const test_support::ScratchTree tree;
  // Initialised from `tree`, so it has to be declared after it: members are initialised in the
  // order of their declaration.
  const fs::path dir = tree.work();
};

TEST_F(EnvTest, CreatedFileHoldsExactlyTheBytesWritten) {
  std::unique_ptr<platform::WritableFile> file;
  ASSERT_TRUE(env.createNewFile(dir / "a.txt", file).ok());
  ASSERT_TRUE(file);
  // Line ends of both kinds, Ctrl+Z, a Chinese character and a NUL byte: nothing is translated.
  const std::string bytes = std::string("1.1 + 2 = ?\n\n2.\r\n\x1a\xe5\xbc\xa0") + '\0';
  // Split after "1.1 + 2", so the second append has to go on where the first one ended.
  EXPECT_TRUE(file->append(bytes.substr(0, 7)).ok());
  EXPECT_TRUE(file->append(bytes.substr(7)).ok());
  EXPECT_TRUE(file->sync().ok());
  EXPECT_TRUE(file->close().ok());
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), bytes);
}

TEST_F(EnvTest, CreateRefusesEveryNameInUseAndLeavesItAlone) {
  test_support::writeFile(dir / "file.txt", "earlier");
  fs::create_directory(dir / "directory.txt");
  std::error_code ec;
  // With an error code the call does not throw where links cannot be made; the loop below then
  // finds no such name and skips it.
  fs::create_symlink("nowhere", dir / "dangling.txt", ec);
  for (const char* name : {"file.txt", "directory.txt", "dangling.txt"}) {
    // symlink_status looks at the link itself. A plain exists(path) would follow "dangling.txt" to
    // its missing target and skip the case even where links work.
    if (!fs::exists(fs::symlink_status(dir / name))) {
      continue;  // no symbolic links here
    }
    std::unique_ptr<platform::WritableFile> file;
    EXPECT_EQ(env.createNewFile(dir / name, file).kind(), Kind::kTaken) << name;
    EXPECT_FALSE(file) << name;
  }
  EXPECT_EQ(test_support::readFile(dir / "file.txt"), "earlier");
  // Had the create followed the dangling link, it would have made the link's target here.
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(EnvTest, CreateFailsWhereNoFileCanBeAndSaysWhy) {
  std::unique_ptr<platform::WritableFile> file;
  // The parent directory is missing as well, so the create must report that and not make the
  // directory on its own.
  const platform::Status created = env.createNewFile(dir / "missing" / "a.txt", file);
  EXPECT_EQ(created.kind(), Kind::kNotFound) << created.message();
  EXPECT_NE(created.systemCode(), 0);
  EXPECT_NE(created.message(), "");
  EXPECT_FALSE(file);
}

TEST_F(EnvTest, PublishMovesTheFileToAFreeName) {
  test_support::writeFile(dir / "a.tmp", "paper");
  EXPECT_TRUE(env.publish(dir / "a.tmp", dir / "a.txt").ok());
  EXPECT_FALSE(fs::exists(dir / "a.tmp"));
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), "paper");
}

TEST_F(EnvTest, PublishNeverReplacesAFile) {
  test_support::writeFile(dir / "a.tmp", "new");
  test_support::writeFile(dir / "a.txt", "earlier");
  EXPECT_EQ(env.publish(dir / "a.tmp", dir / "a.txt").kind(), Kind::kTaken);
  // A refused publish leaves both files as they were, so the caller still has its temporary file
  // to publish under another name or to remove.
  EXPECT_EQ(test_support::readFile(dir / "a.tmp"), "new");
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), "earlier");
}

TEST_F(EnvTest, ReplaceMovesOverAFileButNotOverADirectory) {
  test_support::writeFile(dir / "a.tmp", "new");
  test_support::writeFile(dir / "a.html", "earlier");
  EXPECT_TRUE(env.replaceFile(dir / "a.tmp", dir / "a.html").ok());
  EXPECT_FALSE(fs::exists(dir / "a.tmp"));
  EXPECT_EQ(test_support::readFile(dir / "a.html"), "new");

  test_support::writeFile(dir / "b.tmp", "new");
  fs::create_directory(dir / "b.html");
  // An empty directory is the target here, so the refusal cannot come from anything inside it; the
  // source must stay in place, as after a refused publish.
  const platform::Status replaced = env.replaceFile(dir / "b.tmp", dir / "b.html");
  EXPECT_EQ(replaced.kind(), Kind::kIsADirectory) << replaced.message();
  EXPECT_EQ(test_support::readFile(dir / "b.tmp"), "new");
}

TEST_F(EnvTest, SyncsADirectoryAndRemovesAFileOnce) {
  test_support::writeFile(dir / "a.txt", "x");
  EXPECT_TRUE(env.syncDirectory(dir).ok());
  EXPECT_TRUE(env.removeFile(dir / "a.txt").ok());
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  // Removing a name that is already gone is reported as kNotFound, not passed over as success.
  EXPECT_EQ(env.removeFile(dir / "a.txt").kind(), Kind::kNotFound);
}

TEST_F(EnvTest, ReadsAWholeFileOfAnyNameByteForByte) {
  // Longer than any one read, with every byte value and both line ends.
  std::string bytes;
  for (int i = 0; i < 300000; ++i) {
    // 7 has no factor in common with 256, so any 256 steps in a row give every byte value once; i
    // = 37, for example, gives 259 % 256 = 3.
    bytes += static_cast<char>(i * 7 % 256);
  }
  bytes += "\r\n\n\r";
  const fs::path path = dir / fs::u8path("试卷.txt");
  test_support::writeFile(path, bytes);
  // Not empty at the start, so a read that appended to the string instead of replacing its content
  // would fail the comparison.
  std::string read = "left over";
  ASSERT_TRUE(env.readFile(path, read).ok());
  EXPECT_EQ(read, bytes);

  test_support::writeFile(dir / "empty.txt", "");
  // `read` still holds the 300004 bytes of the first file, so the empty result shows that an empty
  // file clears it too.
  EXPECT_TRUE(env.readFile(dir / "empty.txt", read).ok());
  EXPECT_EQ(read, "");
}

TEST_F(EnvTest, ReadsAtMostTheBytesAsked) {
  test_support::writeFile(dir / "a.txt", "0123456789");
  const std::vector<std::pair<std::size_t, std::string>> cases = {
      {0, ""}, {4, "0123"}, {10, "0123456789"}, {11, "0123456789"}};
  // The limits lie below, at and above the file's ten bytes. A limit of 0 is a successful read of
  // nothing, and 11 gives the whole file without an error for the missing byte.
  for (const auto& [most, read] : cases) {
    std::string bytes = "left over";
    EXPECT_TRUE(env.readFile(dir / "a.txt", bytes, most).ok()) << most;
    EXPECT_EQ(bytes, read) << most;
  }
}

TEST_F(EnvTest, ReadingSaysWhyAFileCannotBeRead) {
  std::string read = "left over";
  const platform::Status missing = env.readFile(dir / "missing.txt", read);
  EXPECT_EQ(missing.kind(), Kind::kNotFound) << missing.message();
  EXPECT_NE(missing.message(), "");
  EXPECT_EQ(read, "");

  // A directory opens on POSIX systems and then reads as one; Windows refuses to open it.
  fs::create_directory(dir / "folder.txt");
  // Filled again, because the first failure has already cleared it; each kind of failure must
  // leave the string empty by itself.
  read = "left over";
  const platform::Status folder = env.readFile(dir / "folder.txt", read);
  EXPECT_TRUE(folder.kind() == Kind::kIsADirectory || folder.kind() == Kind::kPermissionDenied)
      << folder.message();
  EXPECT_NE(folder.message(), "");
  EXPECT_EQ(read, "");
}

TEST_F(EnvTest, TellsWhatStandsAtAName) {
  test_support::writeFile(dir / "file.txt", "x");
  fs::create_directory(dir / "folder");
  std::error_code noLinks;
  fs::create_symlink("nowhere", dir / "dangling", noLinks);
  // A relative target is resolved from the link's own directory, so "loop" points to itself and
  // following it never arrives anywhere. This call also sets `noLinks` anew, so the checks below
  // go by its outcome.
  fs::create_symlink("loop", dir / "loop", noLinks);
  using Type = fs::file_type;
  using Links = platform::Env::Links;
  struct Case {
    const char* name;
    Links links;
    Type type;
    bool needsLinks;
  };
  const std::vector<Case> cases = {
      {"file.txt", Links::kFollowed, Type::regular, false},
      {"folder", Links::kFollowed, Type::directory, false},
      {"missing", Links::kFollowed, Type::not_found, false},
      {"file.txt/inside", Links::kFollowed, Type::not_found, false},
      {"dangling", Links::kFollowed, Type::not_found, true},
      {"dangling", Links::kNotFollowed, Type::symlink, true},
      {"loop", Links::kNotFollowed, Type::symlink, true},
  };
  for (const Case& c : cases) {
    if (c.needsLinks && noLinks) {
      continue;  // no symbolic links here
    }
    Type type = Type::unknown;
    // A name where nothing stands is an answer and not a failure: "missing", and even
    // "file.txt/inside" below a regular file, must give an ok status with not_found. A dangling
    // link is not_found when followed but a symlink when not.
    const platform::Status status = env.fileType(dir / c.name, c.links, type);
    EXPECT_TRUE(status.ok()) << c.name << ": " << status.message();
    EXPECT_EQ(type, c.type) << c.name;
  }
  if (!noLinks) {
    Type type = Type::unknown;
    // Followed, the loop is neither present nor missing, so here the call has to fail, and `type`
    // must change from unknown to none.
    EXPECT_FALSE(env.fileType(dir / "loop", Links::kFollowed, type).ok());
    EXPECT_EQ(type, Type::none);
  }
}

TEST_F(EnvTest, ListsTheEntriesOfADirectory) {
  test_support::writeFile(dir / "a.txt", "x");
  test_support::writeFile(dir / fs::u8path("笔记.txt"), "x");
  fs::create_directory(dir / "sub");
  test_support::writeFile(dir / "sub" / "inner.txt", "x");
  std::set<std::string> listed;
  // Entries arrive as paths below the directory asked for, not as bare names. The set makes the
  // comparison independent of the order in which the file system lists them.
  const auto note = [&](const fs::path& entry) {
    EXPECT_EQ(entry.parent_path(), dir);
    listed.insert(entry.filename().u8string());
  };
  ASSERT_TRUE(env.listDirectory(dir, note).ok());
  // "inner.txt" is absent because the listing does not go down into "sub".
  EXPECT_EQ(listed, (std::set<std::string>{"a.txt", "笔记.txt", "sub"}));

  for (const char* notADirectory : {"missing", "a.txt"}) {
    // Without this, names left from the successful listing would make the check for an empty set
    // fail.
    listed.clear();
    EXPECT_FALSE(env.listDirectory(dir / notADirectory, note).ok()) << notADirectory;
    EXPECT_TRUE(listed.empty()) << notADirectory;
  }
}

TEST_F(EnvTest, MakesAndRemovesADirectoryWhereNothingStands) {
  EXPECT_TRUE(env.makeDirectory(dir / "new").ok());
  EXPECT_TRUE(fs::is_directory(dir / "new"));
  test_support::writeFile(dir / "file", "x");
  // A directory and a regular file at the name both count as taken; an existing directory is no
  // success at this level.
  for (const char* taken : {"new", "file"}) {
    const platform::Status made = env.makeDirectory(dir / taken);
    EXPECT_EQ(made.kind(), Kind::kTaken) << taken << ": " << made.message();
  }
  // Only the last part of a path is made, so a missing parent is an error.
  EXPECT_EQ(env.makeDirectory(dir / "missing" / "new").kind(), Kind::kNotFound);
  EXPECT_TRUE(env.removeDirectory(dir / "new").ok());
  EXPECT_FALSE(fs::exists(dir / "new"));
  EXPECT_EQ(env.removeDirectory(dir / "new").kind(), Kind::kNotFound);
}

}  // namespace
