#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "OutputFile.h"
#include "Paper.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

using print_test::readFile;
using print_test::ScratchDir;
using print_test::writeFile;

TEST(PaperTest, ReadsAPaperWithEitherLineEndAtTheLevelOfItsHighestQuestion) {
  ScratchDir dir;
  for (const char* end : {"\n", "\r\n"}) {
    std::string content = "1.37 + 4 = ?";
    content.append(end).append(end).append("2.√16 + 25² - 7 = ?").append(end).append(end);
    writeFile(dir / "p.txt", content);
    const Paper paper = Paper::read(dir / "p.txt");
    ASSERT_EQ(paper.questions().size(), 2U);
    EXPECT_EQ(paper.questions()[1].text(), "√16 + 25² - 7 = ?");
    EXPECT_EQ(paper.questions()[1].value().answerText(), "622");
    EXPECT_EQ(paper.level(), Level::Middle);
  }
}

TEST(PaperTest, NamesTheFileAndTheLineOfWhatIsNotAPaper) {
  struct Case {
    std::string content;
    std::string where;  // what the message starts with, after the directory
  };
  std::string thirtyOne;
  for (int n = 1; n <= 31; ++n) {
    thirtyOne += std::to_string(n) + ".1 + 1 = ?\n\n";
  }
  const std::vector<Case> cases = {
      {"1.37 + 4 = ?\n\nhello\n", "p.txt:3: "},
      {"1.37 + 4 = ?\n\n3.1 + 1 = ?\n", "p.txt:3: "},
      {"2.37 + 4 = ?\n", "p.txt:1: "},
      {"1.37 + 4 = ?\n\n2.1 + 1 = ?\n\n2.1 + 2 = ?\n", "p.txt:5: "},
      {"1.37 + + 4 = ?\n", "p.txt:1: "},
      {"01.37 + 4 = ?\n", "p.txt:1: "},
      {"1.37 + 4 = ?\n \n", "p.txt:2: "},
      {"1.37 + 4 = ?\n\n2.37 + 4 = \n", "p.txt:3: "},
      {"1.sin30 + √4 = ?\n", "p.txt:1: "},
      {thirtyOne, "p.txt:61: "},
      {"", "p.txt: "},
      {"\n\n\r\n", "p.txt: "},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    writeFile(dir / "p.txt", c.content);
    try {
      Paper::read(dir / "p.txt");
      ADD_FAILURE() << "read: " << c.content;
    } catch (const PaperError& e) {
      EXPECT_EQ(std::string(e.what()).rfind((dir / c.where).string(), 0), 0U)
          << e.what() << "\nfor: " << c.content;
    }
  }
  EXPECT_THROW(Paper::read(dir / "missing.txt"), PaperError);
}

TEST(PaperTest, TakesTheTxtFilesOfADirectoryInNameOrder) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "papers");
  std::filesystem::create_directory(dir / "papers/sub.txt");
  for (const char* name :
       {"2025-9-28-8-0-0.txt", "2025-10-1-8-0-0.txt", "notes.TXT", "a.txt.bak"}) {
    writeFile(dir / ("papers/" + std::string(name)), "1.1 + 1 = ?\n\n");
  }
  const auto files = paperFiles({(dir / "papers").string(), (dir / "one.txt").string()});
  ASSERT_EQ(files.size(), 3U);
  EXPECT_EQ(files[0].filename(), "2025-10-1-8-0-0.txt");
  EXPECT_EQ(files[1].filename(), "2025-9-28-8-0-0.txt");
  EXPECT_EQ(files[2], dir / "one.txt");
  std::filesystem::create_directory(dir / "empty");
  EXPECT_THROW(paperFiles({(dir / "empty").string()}), PaperError);
}

TEST(OutputFileTest, KeepsAnExistingFileUnlessToldToReplaceIt) {
  ScratchDir dir;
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
  EXPECT_EQ(test_support::entryNames(dir.path()).size(), 2U);
}

// Another program makes the file while the page is being written: whichever comes first keeps
// the name, and the other one's content never replaces it.
TEST(OutputFileTest, NeverReplacesAFileMadeWhileItWrites) {
  ScratchDir dir;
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
  EXPECT_EQ(test_support::entryNames(dir.path()).size(), 1U);
}

TEST(OutputFileTest, ReportsADirectoryItCannotWriteInAndLeavesNothing) {
  ScratchDir dir;
  EXPECT_THROW(writeWholeFile(dir / "no/such/dir/out.html", "x", false), OutputError);
  std::filesystem::create_directory(dir / "out.html");
  EXPECT_THROW(writeWholeFile(dir / "out.html", "x", true), OutputError);
  EXPECT_EQ(test_support::entryNames(dir.path()).size(), 1U);
}

// An exFAT image mounted through FUSE, as on a teacher's USB stick: no hard links, no modes.
class ExfatMount {
 public:
  explicit ExfatMount(const ScratchDir& dir) : dir_(dir) {
    const auto made = print_test::run(
        dir,
        "truncate -s 16M img && mkfs.exfat img >/dev/null && mkdir mnt && losetup -f --show img");
    device_ = made.out.substr(0, made.out.find('\n'));
    if (made.status != 0 || device_.empty()) {
      return;
    }
    mounted_ = print_test::run(dir, "mount.exfat-fuse " + device_ + " mnt").status == 0;
  }
  ~ExfatMount() {
    if (mounted_) {
      print_test::run(dir_, "umount mnt");
    }
    if (!device_.empty()) {
      print_test::run(dir_, "losetup -d " + device_);
    }
  }
  ExfatMount(const ExfatMount&) = delete;
  ExfatMount& operator=(const ExfatMount&) = delete;

  bool mounted() const { return mounted_; }

 private:
  const ScratchDir& dir_;
  std::string device_;
  bool mounted_ = false;
};

TEST(OutputFileTest, WritesAndKeepsFilesOnExfat) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting an exFAT image needs root";
  }
  ScratchDir dir;
  const ExfatMount exfat(dir);
  if (!exfat.mounted()) {
    GTEST_SKIP() << "cannot mount an exFAT image (needs exfatprogs, exfat-fuse and a loop device)";
  }
  const auto target = dir / "mnt/out.html";
  writeWholeFile(target, "first", false);
  EXPECT_THROW(writeWholeFile(target, "second", false), OutputError);
  EXPECT_EQ(readFile(target), "first");
  writeWholeFile(target, "third", true);
  EXPECT_EQ(readFile(target), "third");
  EXPECT_EQ(test_support::entryNames(dir / "mnt").size(), 1U);
}

}  // namespace
