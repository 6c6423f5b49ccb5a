// The real platform layer of this system on a real file system: what the paper writer relies on.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ScratchTree.h"
#include "TempDirectory.h"
#include "gtest/gtest.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;
using Kind = platform::Status::Kind;

// GoogleTest builds a new fixture for each test, so the tests share no files and can reuse names
// such as a.txt. The order of the members matters: dir is taken from tree, which must be
// constructed first.
class PlatformTest : public testing::Test {
 protected:
  platform::Env& env = platform::Env::real();
  const test_support::ScratchTree tree;
  const fs::path dir = tree.work();
};

TEST_F(PlatformTest, CreatedFileHoldsExactlyTheBytesWritten) {
  std::unique_ptr<platform::WritableFile> file;
  ASSERT_TRUE(env.createNewFile(dir / "a.txt", file).ok());
  ASSERT_TRUE(file);
  // Line ends of both kinds, Ctrl+Z, a Chinese character and a NUL byte: nothing is translated.
  const std::string bytes = std::string("1.1 + 2 = ?\n\n2.\r\n\x1a\xe5\xbc\xa0") + '\0';
  // Splits the text after "1.1 + 2", so the second append has to continue exactly where the first
  // one ended.
  EXPECT_TRUE(file->append(bytes.substr(0, 7)).ok());
  EXPECT_TRUE(file->append(bytes.substr(7)).ok());
  EXPECT_TRUE(file->sync().ok());
  EXPECT_TRUE(file->close().ok());
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), bytes);
}

TEST_F(PlatformTest, CreateRefusesEveryNameInUseAndLeavesItAlone) {
  test_support::writeFile(dir / "file.txt", "earlier");
  fs::create_directory(dir / "directory.txt");
  // With an error code the call does not throw where symbolic links are unavailable; the loop then
  // skips that name.
  std::error_code ec;
  fs::create_symlink("nowhere", dir / "dangling.txt", ec);
  for (const char* name : {"file.txt", "directory.txt", "dangling.txt"}) {
    // symlink_status looks at the link itself. A plain exists would follow the dangling link, find
    // nothing and skip the very case wanted here.
    if (!fs::exists(fs::symlink_status(dir / name))) {
      continue;  // no symbolic links here
    }
    std::unique_ptr<platform::WritableFile> file;
    EXPECT_EQ(env.createNewFile(dir / name, file).kind(), Kind::kTaken) << name;
    // A refused create hands back no file object, so a caller cannot write to the taken name by
    // mistake.
    EXPECT_FALSE(file) << name;
  }
  EXPECT_EQ(test_support::readFile(dir / "file.txt"), "earlier");
  // A create that followed the link would have made this file.
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(PlatformTest, CreateFailsWhereNoFileCanBeAndSaysWhy) {
  std::unique_ptr<platform::WritableFile> file;
  // The parent directory is what is missing here, not just the file.
  const platform::Status created = env.createNewFile(dir / "missing" / "a.txt", file);
  EXPECT_EQ(created.kind(), Kind::kNotFound) << created.message();
  // A failure carries the system's own error number as well as the kind, and a message to show.
  EXPECT_NE(created.systemCode(), 0);
  EXPECT_NE(created.message(), "");
  EXPECT_FALSE(file);
}

TEST_F(PlatformTest, PublishMovesTheFileToAFreeName) {
  test_support::writeFile(dir / "a.tmp", "paper");
  EXPECT_TRUE(env.publish(dir / "a.tmp", dir / "a.txt").ok());
  EXPECT_FALSE(fs::exists(dir / "a.tmp"));
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), "paper");
}

TEST_F(PlatformTest, PublishNeverReplacesAFile) {
  test_support::writeFile(dir / "a.tmp", "new");
  test_support::writeFile(dir / "a.txt", "earlier");
  // The refusal leaves both files as they were, so the caller still has its data and can try
  // another free name.
  EXPECT_EQ(env.publish(dir / "a.tmp", dir / "a.txt").kind(), Kind::kTaken);
  EXPECT_EQ(test_support::readFile(dir / "a.tmp"), "new");
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), "earlier");
}

// Unlike publish, replaceFile is meant to overwrite, so an existing target is no error unless it
// is a directory.
TEST_F(PlatformTest, ReplaceMovesOverAFileButNotOverADirectory) {
  test_support::writeFile(dir / "a.tmp", "new");
  test_support::writeFile(dir / "a.html", "earlier");
  EXPECT_TRUE(env.replaceFile(dir / "a.tmp", dir / "a.html").ok());
  EXPECT_FALSE(fs::exists(dir / "a.tmp"));
  EXPECT_EQ(test_support::readFile(dir / "a.html"), "new");

  test_support::writeFile(dir / "b.tmp", "new");
  fs::create_directory(dir / "b.html");
  // The directory is empty, so it is refused for being a directory and not for its contents. The
  // source file has to survive the failure.
  const platform::Status replaced = env.replaceFile(dir / "b.tmp", dir / "b.html");
  EXPECT_EQ(replaced.kind(), Kind::kIsADirectory) << replaced.message();
  EXPECT_EQ(test_support::readFile(dir / "b.tmp"), "new");
}

TEST_F(PlatformTest, SyncsADirectoryAndRemovesAFileOnce) {
  test_support::writeFile(dir / "a.txt", "x");
  EXPECT_TRUE(env.syncDirectory(dir).ok());
  EXPECT_TRUE(env.removeFile(dir / "a.txt").ok());
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  // Removing a file that is already gone is reported as kNotFound, not as success, so callers can
  // tell the two apart.
  EXPECT_EQ(env.removeFile(dir / "a.txt").kind(), Kind::kNotFound);
}

TEST_F(PlatformTest, OpensAFileOfAnyNameForReading) {
  // u8path reads the name as UTF-8 whatever the native encoding of paths is.
  const fs::path path = dir / fs::u8path("笔记.txt");
  test_support::writeFile(path, "1.1 + 2 = ?\r\n");
  const std::unique_ptr<std::istream> in = env.openForReading(path);
  ASSERT_TRUE(in);
  std::string line;
  EXPECT_TRUE(std::getline(*in, line));
  EXPECT_EQ(line, "1.1 + 2 = ?\r");  // bytes unchanged: the reader decides about line ends
  // This call returns no status: a file that cannot be opened shows only as a null pointer.
  EXPECT_FALSE(env.openForReading(dir / "missing.txt"));
}

TEST_F(PlatformTest, ReadsAWholeFileOfAnyNameByteForByte) {
  // Longer than any one read, with every byte value and both line ends.
  std::string bytes;
  for (int i = 0; i < 300000; ++i) {
    // 7 and 256 share no factor, so any 256 consecutive steps produce each byte value once: 0, 7,
    // 14 and so on to 252, then 3.
    bytes += static_cast<char>(i * 7 % 256);
  }
  bytes += "\r\n\n\r";
  const fs::path path = dir / fs::u8path("试卷.txt");
  test_support::writeFile(path, bytes);
  // Filled beforehand to show that readFile replaces the contents of the string instead of
  // appending to them.
  std::string read = "left over";
  ASSERT_TRUE(env.readFile(path, read).ok());
  EXPECT_EQ(read, bytes);

  test_support::writeFile(dir / "empty.txt", "");
  // The string still holds the 300004 bytes of the first read, so an empty file has to clear it.
  EXPECT_TRUE(env.readFile(dir / "empty.txt", read).ok());
  EXPECT_EQ(read, "");
}

// On POSIX systems a directory can be opened for reading and fails only when read, so checking the
// open alone would not catch folder.txt.
TEST_F(PlatformTest, ReadingSaysWhyAFileCannotBeRead) {
  fs::create_directory(dir / "folder.txt");
  const std::vector<std::pair<const char*, Kind>> cases = {
      {"missing.txt", Kind::kNotFound},
      {"folder.txt", Kind::kIsADirectory},
  };
  for (const auto& [name, kind] : cases) {
    // A new string for each case; it must still be empty after the failure, with no partial data
    // in it.
    std::string read;
    const platform::Status status = env.readFile(dir / name, read);
    EXPECT_EQ(status.kind(), kind) << name << ": " << status.message();
    EXPECT_NE(status.message(), "") << name;
    EXPECT_EQ(read, "") << name;
  }
}

}  // namespace
