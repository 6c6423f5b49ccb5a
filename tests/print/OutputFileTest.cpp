// The one durable write of a document: it never replaces what it must keep, leaves no temporary
// behind, also on exFAT, and removes the temporaries that a killed run left, and nothing else;
// and a page that cannot be written: the message names the page and the system's reason in
// Chinese.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "OutputFile.h"
#include "PaperFormat.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

using print_test::ScratchTree;
using Kind = platform::Status::Kind;
using print::OutputError;
using print::writeWholeFile;
using print_test::readFile;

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

TEST(OutputFileTest, KeepsAnExistingFileUnlessToldToReplaceIt) {
  const ScratchTree dir = print_test::scratch();
  const auto target = dir / "out.html";
  writeWholeFile(target, "first", false);
  EXPECT_EQ(readFile(target), "first");
  EXPECT_THROW(writeWholeFile(target, "second", false), OutputError);
  EXPECT_EQ(readFile(target), "first");
  writeWholeFile(target, "third", true);
  EXPECT_EQ(readFile(target), "third");
  // A dangling symbolic link is something at the name, too.
  std::filesystem::create_symlink(dir / "nowhere", dir / "link.html");
  EXPECT_THROW(writeWholeFile(dir / "link.html", "x", false), OutputError);
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
  // Nothing but the two files and the link: no temporary file is left behind.
  EXPECT_EQ(test_support::entryNames(dir.root()).size(), 2U);
}

// Another program makes the file while the page is being written: whichever comes first keeps
// the name, and the other one's content never replaces it.
TEST(OutputFileTest, NeverReplacesAFileMadeWhileItWrites) {
  const ScratchTree dir = print_test::scratch();
  const auto target = dir / "out.html";
  const std::string page(200000, 'p');
  for (int round = 0; round < 200; ++round) {
    std::filesystem::remove(target);
    bool otherMadeIt = false;
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(round * 5));
      const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) {
        otherMadeIt = write(fd, "other", 5) == 5;
        close(fd);
      }
    });
    bool wroteIt = true;
    try {
      writeWholeFile(target, page, false);
    } catch (const OutputError&) {
      wroteIt = false;
    }
    other.join();
    ASSERT_NE(wroteIt, otherMadeIt) << "round " << round;
    EXPECT_EQ(readFile(target), wroteIt ? page : "other") << "round " << round;
  }
  EXPECT_EQ(test_support::entryNames(dir.root()).size(), 1U);
}

TEST(OutputFileTest, ReportsADirectoryItCannotWriteInAndLeavesNothing) {
  const ScratchTree dir = print_test::scratch();
  EXPECT_THROW(writeWholeFile(dir / "no/such/dir/out.html", "x", false), OutputError);
  std::filesystem::create_directory(dir / "out.html");
  EXPECT_THROW(writeWholeFile(dir / "out.html", "x", true), OutputError);
  EXPECT_EQ(test_support::entryNames(dir.root()).size(), 1U);
}

// An exFAT image mounted through FUSE, as on a teacher's USB stick: no hard links, no modes.
class ExfatMount {
 public:
  explicit ExfatMount(const ScratchTree& dir) : dir_(dir) {
    const auto made = print_test::runEach(dir, {{"truncate", "-s", "16M", "img"},
                                                {"mkfs.exfat", "img"},
                                                {"mkdir", "mnt"},
                                                {"losetup", "-f", "--show", "img"}});
    device_ = made.output.substr(0, made.output.find('\n'));
    if (made.status != 0 || device_.empty()) {
      return;
    }
    mounted_ = print_test::run(dir, {"mount.exfat-fuse", device_, "mnt"}).status == 0;
  }
  ~ExfatMount() {
    if (mounted_) {
      print_test::run(dir_, {"umount", "mnt"});
    }
    if (!device_.empty()) {
      print_test::run(dir_, {"losetup", "-d", device_});
    }
  }
  ExfatMount(const ExfatMount&) = delete;
  ExfatMount& operator=(const ExfatMount&) = delete;

  bool mounted() const { return mounted_; }

 private:
  const ScratchTree& dir_;
  std::string device_;
  bool mounted_ = false;
};

TEST(OutputFileTest, WritesAndKeepsFilesOnExfat) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting an exFAT image needs root";
  }
  const ScratchTree dir = print_test::scratch();
  const ExfatMount exfat(dir);
  if (!exfat.mounted()) {
    GTEST_SKIP() << "cannot mount an exFAT image (needs a loop device and Debian packages "
                    "exfatprogs, exfat-fuse)";
  }
  const auto target = dir / "mnt/out.html";
  writeWholeFile(target, "first", false);
  EXPECT_THROW(writeWholeFile(target, "second", false), OutputError);
  EXPECT_EQ(readFile(target), "first");
  writeWholeFile(target, "third", true);
  EXPECT_EQ(readFile(target), "third");
  EXPECT_EQ(test_support::entryNames(dir / "mnt").size(), 1U);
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

// Files of `dir` named `names`, written `age` ago.
void writeAged(const ScratchTree& dir, const std::vector<std::string>& names,
               std::chrono::hours age) {
  for (const std::string& name : names) {
    print_test::writeFile(dir / name, "left by a run that was killed");
    std::filesystem::last_write_time(dir / name,
                                     std::filesystem::file_time_type::clock::now() - age);
  }
}

// A run that is killed while it writes (SIGKILL, a power cut) leaves its hidden temporary; the
// next run into the same folder removes those of a day or more, under this program's own names
// only, whatever it writes there.
TEST(PortableStaleTemporaryTest, RemovesItsOwnTemporariesOfADayOrMoreAndNothingElse) {
  const ScratchTree dir = print_test::scratch();
  print_test::writeFile(dir / "a.txt", test_support::paperFileText({"37 + 4 = ?"}));
  const std::vector<std::string> stale = {".mathpaper-print.tmp", ".mathpaper-print_2.tmp",
                                          ".mathpaper-print_17.tmp", ".mathpaper-page.tmp",
                                          ".mathpaper-page_3.tmp"};
  const std::vector<std::string> others = {".mathpaper-print_1.tmp",
                                           ".mathpaper-print_02.tmp",
                                           ".mathpaper-print_x.tmp",
                                           ".mathpaper-print.tmp.txt",
                                           "mathpaper-print.tmp",
                                           ".a.html.tmp",
                                           "a.html.tmp",
                                           ".mathpaper-printer.tmp"};
  for (const std::vector<std::string>& run :
       {std::vector<std::string>{"a.txt"}, std::vector<std::string>{"-o", "b.docx", "a.txt"}}) {
    writeAged(dir, stale, std::chrono::hours(25));
    writeAged(dir, others, std::chrono::hours(25 * 30));
    writeAged(dir, {".mathpaper-print_5.tmp"}, std::chrono::hours(23));  // a run still going
    std::filesystem::create_directories(dir / ".mathpaper-print_4.tmp");
    std::vector<std::string> command = {MATHPAPER_PRINT_EXECUTABLE, "--force"};
    command.insert(command.end(), run.begin(), run.end());
    const auto outcome = print_test::run(dir, command);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    std::set<std::string> kept(others.begin(), others.end());
    kept.insert({"a.txt", "a.html", ".mathpaper-print_4.tmp", ".mathpaper-print_5.tmp"});
    if (run.size() > 1) {
      kept.insert("b.docx");
    }
    EXPECT_EQ(test_support::entryNames(dir.root()), kept) << run.back();
  }
}

// A link named as a temporary is no temporary of this program's: it and what it names stay.
TEST(StaleTemporaryTest, KeepsALinkNamedAsATemporary) {
  const ScratchTree dir = print_test::scratch();
  print_test::writeFile(dir / "a.txt", test_support::paperFileText({"37 + 4 = ?"}));
  writeAged(dir, {"kept.txt"}, std::chrono::hours(48));
  std::filesystem::create_symlink("kept.txt", dir / ".mathpaper-print.tmp");
  // --open, which names its page as the next free name, without an opener to start.
  print_test::ProcessRequest request;
  request.command = {MATHPAPER_PRINT_EXECUTABLE, "--open", "a.txt"};
  request.directory = dir.root();
  request.environment = {"PATH=" + (dir / "nowhere").string()};
  const auto outcome = test_support::runProcess(request);
  EXPECT_TRUE(std::filesystem::exists(dir / "a.html")) << outcome.errors;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / ".mathpaper-print.tmp")) << outcome.errors;
  EXPECT_EQ(print_test::readFile(dir / "kept.txt"), "left by a run that was killed");
}

}  // namespace
