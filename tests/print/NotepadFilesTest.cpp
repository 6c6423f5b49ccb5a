// Both programs on the same files, saved as Notepad may save them or mistaken for a text file:
// the account check of mathpaper and the paper reader of mathpaper-print tell each file's
// encoding by one rule, so that what one calls no text the other does too.

#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

using print_test::ProcessOutcome;
using print_test::ScratchTree;
using print_test::writeFile;

// `text` as UTF-16 little endian, with or without its mark.
std::string utf16(const std::u16string& text, bool marked) {
  std::string bytes = marked ? "\xFF\xFE" : "";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct NotepadFile {
  const char* what;
  std::string bytes;
  // What the account check says of the whole file, or of its first line.
  std::string checkSays;
  // mathpaper-print's status, and what its message says when it refuses the file.
  int printStatus;
  std::string printSays;
};

TEST(NotepadFilesTest, BothProgramsTellEachFileAlike) {
  const std::vector<NotepadFile> files = {
      {"a NUL byte in UTF-8", std::string("1.37 + 4\0 = ?\n", 14), "整个文件：文件不是文字", 1,
       "文件不是文字"},
      {"a NUL byte after UTF-8's mark",
       std::string("\xEF\xBB\xBF"
                   "1.37 + 4\0 = ?\n",
                   17),
       "整个文件：文件不是文字", 1, "文件不是文字"},
      {"UTF-16 with its mark", utf16(u"1.37 + 4 = ?\r\n", true),
       "整个文件：文件是 UTF-16 编码（记事本中叫“Unicode”）", 0, ""},
      {"UTF-16 without a mark", utf16(u"1.37 + 4 = ?\r\n", false),
       "整个文件：文件是 UTF-16 编码（记事本中叫“Unicode”）", 1, "没有 BOM 的 UTF-16"},
      {"GBK",
       "1.\xA1\xCC"
       "16 = ?\r\n",
       "整个文件：文件不是 UTF-8 编码，看起来是 GBK", 0, ""},
      // The shape of GBK, but a pair the system's table leaves to the user: no GBK for either.
      {"no GBK", "1.\xAA\xA1 + 4 = ?\r\n", "整个文件：文件不是 UTF-8 编码：含有其他字节", 1,
       "看起来是别的编码"},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "1.37 + 4 = ?\n",
       "第 1 行：文件以 BOM", 0, ""},
  };
  for (const NotepadFile& file : files) {
    const ScratchTree dir = print_test::scratch();
    writeFile(dir / "a.txt", file.bytes);
    const ProcessOutcome check =
        print_test::run(dir, {MATHPAPER_EXECUTABLE, "--check-users", "a.txt"});
    EXPECT_EQ(check.status, 1) << file.what;
    EXPECT_NE(check.output.find("\n" + file.checkSays), std::string::npos) << file.what << "\n"
                                                                           << check.output;
    const ProcessOutcome print = print_test::run(dir, {MATHPAPER_PRINT_EXECUTABLE, "a.txt"});
    EXPECT_EQ(print.status, file.printStatus) << file.what << "\n" << print.errors;
    EXPECT_NE(print.errors.find(file.printSays), std::string::npos) << file.what << "\n"
                                                                    << print.errors;
  }
}

}  // namespace
