// The encodings of Notepad's files, told from their bytes by the one rule both programs read
// their files by; every expected text is written out by hand.

#include <string>
#include <vector>

#include "HexBytes.h"
#include "gtest/gtest.h"
#include "platform/TextEncoding.h"

namespace {

using platform::TextKind;
using unit_test::hex;

// The ELF header of a Linux program: zeros at even offsets as at odd ones.
const std::string kProgram(
    "\x7F"
    "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0`\x10\0\0\0\0\0\0"
    "@\0\0\0\0\0\0\0\xE8"
    "5\0\0\0\0\0\0\0\0\0\0@\08\0\x0D\0@\0\x1F\0\x1E\0",
    64);

// Each row goes through notepadTextOf once, and its kind, mark and converted text are all checked.
// A converted text is expected only for UTF-8, UTF-16 with its mark and GBK; for the other kinds
// `utf8` must come back empty, not half converted.
TEST(TextEncodingTest, TellsEachOfNotepadsEncodingsAndWhatIsNoText) {
  struct Case {
    const char* what;
    std::string bytes;
    TextKind kind;
    // Tells of the mark alone, not of what follows it: the row with a UTF-8 mark before GBK bytes
    // expects true although its kind is kOtherEncoding.
    bool marked;
    std::string utf8;  // for text of one of Notepad's encodings
  };
  // Rows with NUL bytes give their length, since a plain literal would end at the first NUL. The
  // literals are split after some escapes because a hex escape takes in every hex digit that
  // follows: "\xBF" and "1" written together would be one escape. The UTF-16 row is the mark and
  // three units, low byte first: 0x0031, 0x002E and 0x221A, which is "1.√".
  const std::vector<Case> cases = {
      {"empty", "", TextKind::kUtf8, false, ""},
      {"UTF-8", "1.3² + 4 = ?\n", TextKind::kUtf8, false, "1.3² + 4 = ?\n"},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "1.√4 = ?",
       TextKind::kUtf8, true, "1.√4 = ?"},
      {"its mark before GBK",
       "\xEF\xBB\xBF"
       "1.\xA1\xCC"
       "4 = ?",
       TextKind::kOtherEncoding, true, ""},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "1\0.\0\x1A\x22",
                   8),
       TextKind::kUtf16, true, "1.√"},
      {"UTF-16 big endian",
       std::string("\xFE\xFF\0"
                   "1\0.",
                   6),
       TextKind::kUtf16, true, "1."},
      {"UTF-16 without its mark",
       std::string("1\0.\0"
                   "3\0",
                   6),
       TextKind::kUtf16WithoutMark, false, ""},
      {"GBK",
       "1.\xA1\xCC"
       "16 + sin30\xA1\xE3 = ?",
       TextKind::kGbk, false, "1.√16 + sin30° = ?"},
      // The GBK shape, but a pair that the system's table leaves to the user.
      {"no GBK", "1.\xAA\xA1 = ?", TextKind::kOtherEncoding, false, ""},
      {"Latin-1", "caf\xE9 au lait", TextKind::kOtherEncoding, false, ""},
      // A NUL byte is never text, whatever else the bytes are, but in UTF-16.
      {"a NUL in UTF-8", std::string("1.3 + 4\0 = ?", 12), TextKind::kNotText, false, ""},
      {"a NUL after the mark",
       std::string("\xEF\xBB\xBF"
                   "1.3\0",
                   7),
       TextKind::kNotText, false, ""},
      {"a NUL in GBK", std::string("1.\xA1\xCC\0", 5), TextKind::kNotText, false, ""},
      {"a program", kProgram, TextKind::kNotText, false, ""},
      {"control bytes", "\x01\x02\x03\x80 + 1 = ?", TextKind::kNotText, false, ""},
  };
  for (const Case& c : cases) {
    const platform::NotepadText text = platform::notepadTextOf(c.bytes);
    EXPECT_EQ(text.kind, c.kind) << c.what;
    EXPECT_EQ(text.marked, c.marked) << c.what;
    // Compared as hex so that a failure shows the differing bytes, even where they would print
    // alike or not at all.
    EXPECT_EQ(hex(text.utf8), hex(c.utf8)) << c.what;
  }
  // The mark FE FF and one full unit, 00 31: high byte first, with nothing left over.
  const platform::NotepadText bigEndian =
      platform::notepadTextOf(std::string("\xFE\xFF\0"
                                          "1",
                                          4));
  EXPECT_TRUE(bigEndian.bigEndian);
  EXPECT_TRUE(bigEndian.whole);
  // Five bytes: the mark FF FE, the unit 31 00, and a lone 32 that is half a unit. The odd byte is
  // what makes `whole` false.
  const platform::NotepadText cut =
      platform::notepadTextOf(std::string("\xFF\xFE"
                                          "1\0"
                                          "2",
                                          5));
  EXPECT_FALSE(cut.bigEndian);
  EXPECT_FALSE(cut.whole);
}

TEST(TextEncodingTest, NamesTheEncodingsAsNotepadsSaveAsDialogDoes) {
  EXPECT_EQ(platform::notepadName(TextKind::kUtf8), "UTF-8");
  EXPECT_EQ(platform::notepadName(TextKind::kUtf16), "Unicode");
  EXPECT_EQ(platform::notepadName(TextKind::kUtf16, true), "Unicode big endian");
  EXPECT_EQ(platform::notepadName(TextKind::kGbk), "ANSI");
  EXPECT_EQ(platform::notepadName(TextKind::kNotText), "");
  EXPECT_EQ(platform::notepadCalls(TextKind::kGbk), "（记事本中叫“ANSI”）");
  EXPECT_EQ(platform::notepadUtf8Choice(), "“编码”选“UTF-8”");
}

// The shapes are told from byte patterns. A lone A1 is the first byte of a pair without its
// second. "1\0.\0" has zeros at odd offsets only, as ASCII in little-endian UTF-16 has; a single
// NUL at offset 7 is too little for that shape, and the ELF header has zeros at even offsets too.
TEST(TextEncodingTest, TellsTheShapesOfNotepadsEncodings) {
  EXPECT_TRUE(
      platform::hasGbkShape("1.\xA1\xCC"
                            "16"));
  EXPECT_FALSE(platform::hasGbkShape("\xA1"));
  EXPECT_FALSE(platform::hasGbkShape("\xFF\xFE"));
  EXPECT_TRUE(platform::looksLikeUtf16WithoutMark(std::string("1\0.\0", 4)));
  EXPECT_FALSE(platform::looksLikeUtf16WithoutMark(std::string("1.3 + 4\0 = ?", 12)));
  EXPECT_FALSE(platform::looksLikeUtf16WithoutMark(kProgram));
}

}  // namespace
