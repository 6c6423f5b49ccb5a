// A page that cannot be written: the message names the page and the system's reason in Chinese.

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "OutputFile.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

using print_test::ScratchTree;
using Kind = platform::Status::Kind;
using print::OutputError;
using print::writeWholeFile;

// The OutputError that writing `content` to `path` throws; a failure when it throws none.
OutputError failedWrite(const std::filesystem::path& path, const std::string& content) {
  try {
    writeWholeFile(path, content, false);
  } catch (const OutputError& e) {
    return e;
  }
  ADD_FAILURE() << "written: " << path;
  return OutputError("");
}

TEST(OutputFileReasonTest, NamesTheSystemsReasonForAMissingDirectory) {
  const ScratchTree dir = print_test::scratch();
  const auto target = dir / "no/such/out.html";
  const OutputError e = failedWrite(target, "page");
  EXPECT_EQ(e.reason().kind(), Kind::kNotFound);
  const std::string what = e.what();
  EXPECT_EQ(what.rfind(target.string(), 0), 0U) << what;
  EXPECT_NE(what.find("：不存在"), std::string::npos) << what;
  EXPECT_EQ(what.find(std::generic_category().message(ENOENT)), std::string::npos) << what;
}

// A tmpfs of a few pages, mounted for the test and gone after it.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(const ScratchTree& dir) : dir_(dir) {
    mounted_ =
        print_test::runEach(
            dir, {{"mkdir", "small"}, {"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", "small"}})
            .status == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) {
      print_test::run(dir_, {"umount", "small"});
    }
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }

 private:
  const ScratchTree& dir_;
  bool mounted_ = false;
};

TEST(OutputFileReasonTest, NamesTheSystemsReasonForAFullDeviceAndLeavesNothing) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  }
  const ScratchTree dir = print_test::scratch();
  const SmallTmpfs small(dir);
  if (!small.mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  const OutputError e = failedWrite(dir / "small/out.html", std::string(1 << 20, 'p'));
  EXPECT_EQ(e.reason().kind(), Kind::kNoSpace);
  const std::string what = e.what();
  EXPECT_NE(what.find("写入失败：磁盘已满"), std::string::npos) << what;
  EXPECT_EQ(test_support::entryNames(dir / "small").size(), 0U);
}

}  // namespace
