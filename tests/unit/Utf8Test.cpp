// The one UTF-8 decoder of both programs: what stands at the start of some bytes, told against
// tables worked out by hand from the encoding's definition.

#include <string>
#include <vector>

#include "HexBytes.h"
#include "gtest/gtest.h"
#include "unicode/Utf8.h"

namespace {

using unicode::Utf8Unit;
using unit_test::hex;
using Kind = Utf8Unit::Kind;

// The UTF-8 of the scalar value `c` by the textbook's table of bit patterns.
std::string textbookUtf8(char32_t c) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) {
    return {byte(c)};
  }
  if (c < 0x800) {
    return {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
  }
  if (c < 0x10000) {
    return {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
  }
  return {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)),
          byte(0x80 | (c & 0x3F))};
}

TEST(Utf8Test, TellsACharacterFromTheLongestPartThatIsNoneAndFromACutOffOne) {
  struct Case {
    std::string bytes;
    Kind kind;
    std::size_t length;
    char32_t codePoint;
  };
  const std::vector<Case> cases = {
      {"A", Kind::kCharacter, 1, 0x41},
      {"\x7F", Kind::kCharacter, 1, 0x7F},
      {"\xC2\x80", Kind::kCharacter, 2, 0x80},
      {"\xDF\xBF", Kind::kCharacter, 2, 0x7FF},
      {"\xE0\xA0\x80", Kind::kCharacter, 3, 0x800},
      {"张三", Kind::kCharacter, 3, 0x5F20},  // only the first
      {"\xED\x9F\xBF", Kind::kCharacter, 3, 0xD7FF},
      {"\xEE\x80\x80", Kind::kCharacter, 3, 0xE000},
      {"\xEF\xBF\xBF", Kind::kCharacter, 3, 0xFFFF},
      {"\xF0\x90\x80\x80", Kind::kCharacter, 4, 0x10000},
      {"\xF4\x8F\xBF\xBF", Kind::kCharacter, 4, 0x10FFFF},
      // Bytes that start no character: a continuation, the leads of overlong pairs, past F4.
      {"\x80", Kind::kInvalid, 1, 0},
      {"\xBF\x41", Kind::kInvalid, 1, 0},
      {"\xC0\xAF", Kind::kInvalid, 1, 0},
      {"\xC1\xBF", Kind::kInvalid, 1, 0},
      {"\xF5\x80\x80\x80", Kind::kInvalid, 1, 0},
      {"\xFF", Kind::kInvalid, 1, 0},
      // A lead whose next byte is outside its narrower range: overlong, a surrogate, too large.
      {"\xE0\x80\xAF", Kind::kInvalid, 1, 0},
      {"\xED\xA0\x80", Kind::kInvalid, 1, 0},
      {"\xF0\x8F\xBF\xBF", Kind::kInvalid, 1, 0},
      {"\xF4\x90\x80\x80", Kind::kInvalid, 1, 0},
      // Broken off by the byte after the part: that byte is not in it.
      {"\xC3"
       "A",
       Kind::kInvalid, 1, 0},
      {"\xE5\xBC"
       "A",
       Kind::kInvalid, 2, 0},
      {"\xF0\x9F\x98\xE5", Kind::kInvalid, 3, 0},
      // The bytes end inside a sequence.
      {"\xC3", Kind::kCutOff, 1, 0},
      {"\xE5\xBC", Kind::kCutOff, 2, 0},
      {"\xF0\x9F\x98", Kind::kCutOff, 3, 0},
      {"\xED\x9F", Kind::kCutOff, 2, 0},
  };
  for (const Case& c : cases) {
    const Utf8Unit unit = unicode::utf8UnitAt(c.bytes);
    EXPECT_EQ(unit.kind, c.kind) << hex(c.bytes);
    EXPECT_EQ(unit.length, c.length) << hex(c.bytes);
    if (c.kind == Kind::kCharacter) {
      EXPECT_EQ(unit.codePoint, c.codePoint) << hex(c.bytes);
    }
  }
}

TEST(Utf8Test, WritesAndReadsBackEveryScalarValueByTheTextbookTable) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    std::string written;
    unicode::appendUtf8(c, written);
    ASSERT_EQ(hex(written), hex(textbookUtf8(c))) << std::hex << static_cast<unsigned>(c);
    const Utf8Unit unit = unicode::utf8UnitAt(written);
    ASSERT_EQ(unit.kind, Kind::kCharacter) << hex(written);
    ASSERT_EQ(unit.length, written.size()) << hex(written);
    ASSERT_EQ(unit.codePoint, c) << hex(written);
  }
}

TEST(Utf8Test, TellsWholeUtf8FromAnythingWithAPartThatIsNone) {
  EXPECT_TRUE(unicode::isUtf8(""));
  EXPECT_TRUE(unicode::isUtf8("1.√16 + 3² = ?"));
  EXPECT_TRUE(unicode::isUtf8("\xEF\xBF\xBD"));  // U+FFFD itself
  EXPECT_TRUE(unicode::isUtf8(std::string("a\0b", 3)));
  EXPECT_FALSE(unicode::isUtf8("1.\xA1\xCC"));  // GBK
  EXPECT_FALSE(unicode::isUtf8("\xE2\x88"));    // cut off at the end
  EXPECT_FALSE(unicode::isUtf8("\xE2\x88 = ?"));
  EXPECT_FALSE(unicode::isUtf8("abc\xED\xA0\x80"));  // an encoded surrogate
  EXPECT_FALSE(unicode::isUtf8("\xC0\xAF"));         // an overlong '/'
}

}  // namespace
