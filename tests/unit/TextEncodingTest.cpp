// The encodings of Notepad's files, told from their bytes and converted, alike on Linux and,
// under wine, on Windows; every expected text is written out by hand.

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/Gbk.h"
#include "platform/TextEncoding.h"

namespace {

TEST(TextEncodingTest, ReadsGbkByTheSameTableOnEverySystem) {
  struct Case {
    std::string bytes;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"1.3 + 4 = ?\r\n", "1.3 + 4 = ?\r\n"},
      {"1.\xA1\xCC"
       "16 + sin30\xA1\xE3 = ?",
       "1.√16 + sin30° = ?"},
      {"\xD0\xA1\xD1\xA7 \xB3\xF5\xD6\xD0 \xB8\xDF\xD6\xD0", "小学 初中 高中"},
      {"\xA1\xA4", "·"},
      {std::string(8, '\x80'), "€€€€€€€€"},  // one byte, three of UTF-8
      {"\xD0", std::nullopt},                // cut off
      {"\xD0\x0A", std::nullopt},            // no trail byte
      {"\xAA\xA1", std::nullopt},            // the user's area: private use on Windows
      {"\xA2\xA0", std::nullopt},            // unassigned
      {"3\xA2\xA0 + 4 = ?", std::nullopt},   // anywhere in the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::utf8FromGbk(c.bytes), c.text) << testing::PrintToString(c.bytes);
  }
}

TEST(TextEncodingTest, TellsTheShapesOfNotepadsEncodings) {
  EXPECT_TRUE(platform::isUtf8("1.√16 + 3² = ?"));
  EXPECT_TRUE(platform::isUtf8("\xEF\xBF\xBD"));  // U+FFFD itself
  EXPECT_FALSE(platform::isUtf8("1.\xA1\xCC"));
  EXPECT_FALSE(platform::isUtf8("\xE2\x88"));  // cut off
  EXPECT_TRUE(
      platform::hasGbkShape("1.\xA1\xCC"
                            "16"));
  EXPECT_FALSE(platform::hasGbkShape("\xA1"));
  EXPECT_FALSE(platform::hasGbkShape("\xFF\xFE"));
  EXPECT_TRUE(platform::looksLikeUtf16WithoutMark(std::string("1\0.\0", 4)));
  EXPECT_FALSE(platform::looksLikeUtf16WithoutMark(std::string("1.3 + 4\0 = ?", 12)));
  // The ELF header of a Linux program: zeros at even offsets as at odd ones.
  const std::string program(
      "\x7F"
      "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0`\x10\0\0\0\0\0\0"
      "@\0\0\0\0\0\0\0\xE8"
      "5\0\0\0\0\0\0\0\0\0\0@\08\0\x0D\0@\0\x1F\0\x1E\0",
      64);
  EXPECT_FALSE(platform::looksLikeUtf16WithoutMark(program));
}

TEST(TextEncodingTest, ReadsUtf16InEitherByteOrderAndTellsAWholeOne) {
  struct Case {
    std::string bytes;
    bool bigEndian;
    std::string text;
    bool whole;
  };
  const std::vector<Case> cases = {
      {std::string("\xFF\xFE\x1A\x22\xB2\x00", 6), false, "√²", true},
      {std::string("\xFE\xFF\x22\x1A\x00\xB2", 6), true, "√²", true},
      {std::string("1\0", 2), false, "1", true},                                      // no mark
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), false, "\xF0\x9F\x98\x80", true},  // a pair
      {std::string("\xFF\xFE\x3D\xD8", 4), false, "\xEF\xBF\xBD", false},             // its half
      {std::string("\xFF\xFE\x00\xDE", 4), false, "\xEF\xBF\xBD", false},
      {std::string("\xFF\xFE\x31\x00\x32", 5), false, "1", false},  // an odd byte
  };
  for (const Case& c : cases) {
    bool whole = !c.whole;
    EXPECT_EQ(platform::utf8FromUtf16(c.bytes, c.bigEndian, &whole), c.text)
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(whole, c.whole) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
