// The real platform layer of this system on a real file system: what the paper writer relies on.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "TempDirectory.h"
#include "gtest/gtest.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;
using platform::FileResult;

class PlatformTest : public testing::Test {
 protected:
  platform::Env& env = platform::Env::real();
  test_support::TempTree tree;
  const fs::path dir = tree.work();
};

TEST_F(PlatformTest, CreatedFileHoldsExactlyTheBytesWritten) {
  std::unique_ptr<platform::WritableFile> file;
  ASSERT_EQ(env.createNewFile(dir / "a.txt", file), FileResult::kDone);
  ASSERT_TRUE(file);
  // Line ends of both kinds, Ctrl+Z, a Chinese character and a NUL byte: nothing is translated.
  const std::string bytes = std::string("1.1 + 2 = ?\n\n2.\r\n\x1a\xe5\xbc\xa0") + '\0';
  EXPECT_TRUE(file->append(bytes.substr(0, 7)));
  EXPECT_TRUE(file->append(bytes.substr(7)));
  EXPECT_TRUE(file->sync());
  EXPECT_TRUE(file->close());
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), bytes);
}

TEST_F(PlatformTest, CreateRefusesEveryNameInUseAndLeavesItAlone) {
  test_support::writeFile(dir / "file.txt", "earlier");
  fs::create_directory(dir / "directory.txt");
  std::error_code ec;
  fs::create_symlink("nowhere", dir / "dangling.txt", ec);
  for (const char* name : {"file.txt", "directory.txt", "dangling.txt"}) {
    if (!fs::exists(fs::symlink_status(dir / name))) {
      continue;  // no symbolic links here
    }
    std::unique_ptr<platform::WritableFile> file;
    EXPECT_EQ(env.createNewFile(dir / name, file), FileResult::kTaken) << name;
    EXPECT_FALSE(file) << name;
  }
  EXPECT_EQ(test_support::readFile(dir / "file.txt"), "earlier");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(PlatformTest, CreateFailsWhereNoFileCanBe) {
  std::unique_ptr<platform::WritableFile> file;
  EXPECT_EQ(env.createNewFile(dir / "missing" / "a.txt", file), FileResult::kFailed);
  EXPECT_FALSE(file);
}

TEST_F(PlatformTest, PublishMovesTheFileToAFreeName) {
  test_support::writeFile(dir / "a.tmp", "paper");
  EXPECT_EQ(env.publish(dir / "a.tmp", dir / "a.txt"), FileResult::kDone);
  EXPECT_FALSE(fs::exists(dir / "a.tmp"));
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), "paper");
}

TEST_F(PlatformTest, PublishNeverReplacesAFile) {
  test_support::writeFile(dir / "a.tmp", "new");
  test_support::writeFile(dir / "a.txt", "earlier");
  EXPECT_EQ(env.publish(dir / "a.tmp", dir / "a.txt"), FileResult::kTaken);
  EXPECT_EQ(test_support::readFile(dir / "a.tmp"), "new");
  EXPECT_EQ(test_support::readFile(dir / "a.txt"), "earlier");
}

TEST_F(PlatformTest, SyncsADirectoryAndRemovesAFileOnce) {
  test_support::writeFile(dir / "a.txt", "x");
  EXPECT_TRUE(env.syncDirectory(dir));
  EXPECT_TRUE(env.removeFile(dir / "a.txt"));
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_FALSE(env.removeFile(dir / "a.txt"));
}

TEST_F(PlatformTest, OpensAFileOfAnyNameForReading) {
  const fs::path path = dir / fs::u8path("笔记.txt");
  test_support::writeFile(path, "1.1 + 2 = ?\r\n");
  const std::unique_ptr<std::istream> in = env.openForReading(path);
  ASSERT_TRUE(in);
  std::string line;
  EXPECT_TRUE(std::getline(*in, line));
  EXPECT_EQ(line, "1.1 + 2 = ?\r");  // bytes unchanged: the reader decides about line ends
  EXPECT_FALSE(env.openForReading(dir / "missing.txt"));
}

}  // namespace
