// The conversions between UTF-8 and UTF-16, in pieces as streams hand them over and of a whole
// UTF-16 file; every expected text is written out by hand or by the textbook rule.

#include <string>
#include <vector>

#include "HexBytes.h"
#include "gtest/gtest.h"
#include "unicode/Utf16.h"

namespace {

using unit_test::hex;

std::u16string toUtf16(const std::vector<std::string>& pieces) {
  unicode::Utf8ToUtf16 converter;
  std::u16string units;
  for (const std::string& piece : pieces) {
    converter.convert(piece, units);
  }
  converter.finish(units);
  return units;
}

std::string toUtf8(const std::vector<std::u16string>& pieces) {
  unicode::Utf16ToUtf8 converter;
  std::string bytes;
  for (const std::u16string& piece : pieces) {
    converter.convert(piece, bytes);
  }
  converter.finish(bytes);
  return bytes;
}

// The UTF-8 of every Unicode scalar value in ascending order, written out by its textbook rule.
std::string everyScalarValue() {
  std::string text;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      text += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      text += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return text;
}

TEST(Utf16Test, FromUtf8KeepsSplitSequencesAndReplacesEachBadPart) {
  struct Case {
    std::vector<std::string> pieces;
    std::u16string units;
  };
  const std::vector<Case> cases = {
      {{"abc"}, u"abc"},
      {{"张三"}, u"张三"},
      {{"\xE5", "\xBC\xA0"}, u"张"},
      {{"\xE5\xBC", "\xA0", "三"}, u"张三"},
      {{"\xF0", "\x9F", "\x98", "\x80"}, u"\U0001F600"},
      {{"\xF4\x8F\xBF\xBF"}, u"\U0010FFFF"},
      {{"\xC3\xA9"}, u"é"},
      {{"\x80"}, u"\uFFFD"},
      {{"\xC0\xAF"}, u"\uFFFD\uFFFD"},                      // overlong '/'
      {{"\xE0\x80\xAF"}, u"\uFFFD\uFFFD\uFFFD"},            // overlong '/' in three bytes
      {{"\xED\xA0\x80"}, u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {{"\xF4\x90\x80\x80"}, u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {{"\xF8\xFF"}, u"\uFFFD\uFFFD"},
      {{"\xE5\xBC", "a"}, u"\uFFFDa"},  // cut off, then something else
      {{"\xF0\x9F\x98", "\xE5\xBC\xA0"}, u"\uFFFD张"},
      {{"x\xE5\xBC"}, u"x\uFFFD"},  // the text ends inside a character
  };
  for (const auto& c : cases) {
    std::string all;
    for (const std::string& piece : c.pieces) {
      all += piece + "|";
    }
    EXPECT_EQ(hex(toUtf16(c.pieces)), hex(c.units)) << "pieces " << hex(all);
  }
}

TEST(Utf16Test, ToUtf8JoinsSplitPairsAndReplacesLoneSurrogates) {
  struct Case {
    std::vector<std::u16string> pieces;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {{u"张三 123"}, "张三 123"},
      {{u"\U0001F600"}, "\xF0\x9F\x98\x80"},
      {{u"\xD83D", u"\xDE00"}, "\xF0\x9F\x98\x80"},
      {{u"\xD83D", u"", u"\xDE00"}, "\xF0\x9F\x98\x80"},
      {{u"\xD83D"
        u"a"},
       "\xEF\xBF\xBD"
       "a"},
      {{u"\xD83D", u"\xD83D\xDE00"}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {{u"\xDE00"}, "\xEF\xBF\xBD"},
      {{u"a\xD83D"}, "a\xEF\xBF\xBD"},  // the text ends after a high surrogate
      {{u"\u07FF\u0800\uFFFF"}, "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::u16string all;
    for (const std::u16string& piece : c.pieces) {
      all += piece + u"|";
    }
    EXPECT_EQ(hex(toUtf8(c.pieces)), hex(c.bytes)) << "pieces " << hex(all);
  }
}

TEST(Utf16Test, EveryScalarValueSurvivesTheRoundTripInPiecesOfAnySize) {
  const std::string text = everyScalarValue();
  for (const std::size_t byteStep : {1, 2, 3, 5, 4096}) {
    unicode::Utf8ToUtf16 toUnits;
    std::u16string units;
    for (std::size_t i = 0; i < text.size(); i += byteStep) {
      toUnits.convert(std::string_view(text).substr(i, byteStep), units);
    }
    toUnits.finish(units);
    // 0x110000 values, less 0x800 surrogates, plus one more unit for each of the 0x100000
    // values above U+FFFF.
    ASSERT_EQ(units.size(), 0x110000U - 0x800U + 0x100000U) << "pieces of " << byteStep;
    unicode::Utf16ToUtf8 toBytes;
    std::string back;
    for (std::size_t i = 0; i < units.size(); i += byteStep) {
      toBytes.convert(std::u16string_view(units).substr(i, byteStep), back);
    }
    toBytes.finish(back);
    ASSERT_TRUE(back == text) << "pieces of " << byteStep;
  }
}

TEST(Utf16Test, ReadsAFileInEitherByteOrderAndTellsAWholeOne) {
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
    EXPECT_EQ(unicode::utf8FromUtf16(c.bytes, c.bigEndian, &whole), c.text)
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(whole, c.whole) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
