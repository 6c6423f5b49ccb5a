/*
 * Checks the converters between UTF-8 and UTF-16 and the decoder of console input, all of which
 * take text in pieces that may be cut anywhere. Tables give the pieces and the exact result, and
 * toUtf16 and toUtf8 feed one converter with a case's pieces in order and then finish it. Results
 * are compared through hex, so that a failure shows code units or bytes instead of unreadable
 * text. A further test sends each Unicode scalar value there and back in several piece sizes,
 * which reaches cut positions the tables leave out.
 */
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "gtest/gtest.h"
#include "platform/ConsoleText.h"

namespace {

using unit_test::hex;

// The UTF-16 code units of `units` in hexadecimal, each followed by a blank.
std::string hex(const std::u16string& units) {
  std::string result;
  for (const char16_t unit : units) {
    // Six places hold four digits, the blank and the closing zero that snprintf writes; a 16-bit
    // unit never needs more than four digits.
    std::array<char, 6> text{};
    std::snprintf(text.data(), text.size(), "%04X ", static_cast<unsigned>(unit));
    result += text.data();
  }
  return result;
}

// One converter serves all the pieces because it carries the start of a cut sequence from one call
// to the next. Without finish, a sequence still open after the last piece would go unreported:
// "x\xE5\xBC" gets its U+FFFD only there.
std::u16string toUtf16(const std::vector<std::string>& pieces) {
  platform::Utf8ToUtf16 converter;
  std::u16string units;
  for (const std::string& piece : pieces) {
    converter.convert(piece, units);
  }
  converter.finish(units);
  return units;
}

// The counterpart of toUtf16: here a high surrogate at the end of a piece waits for its low half,
// and finish turns one that is still waiting into EF BF BD.
std::string toUtf8(const std::vector<std::u16string>& pieces) {
  platform::Utf16ToUtf8 converter;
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
    // Surrogates are no scalar values and have no valid UTF-8, so including them would make the
    // round trip fail.
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      // For U+00E9 the upper bits give 0xC0 | 0x03 = C3 and the lower six give 0x80 | 0x29 = A9.
      text += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      text += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      // For U+1F600 the four parts are 0, 0x1F, 0x18 and 0, which gives F0 9F 98 80.
      text += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return text;
}

TEST(ConsoleTextTest, Utf8ToUtf16KeepsSplitSequencesAndReplacesEachBadPart) {
  struct Case {
    std::vector<std::string> pieces;
    std::u16string units;
  };
  // The number of U+FFFD matters. A valid beginning that is cut off counts as one bad part, so E5
  // BC before "a" gives one. Bytes that cannot belong together count singly: 80 may not follow E0,
  // so E0 80 AF gives three.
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
      // The bar, 7C in the output, shows where the pieces were cut; it goes only into the failure
      // message.
      all += piece + "|";
    }
    EXPECT_EQ(hex(toUtf16(c.pieces)), hex(c.units)) << "pieces " << hex(all);
  }
}

TEST(ConsoleTextTest, Utf16ToUtf8JoinsSplitPairsAndReplacesLoneSurrogates) {
  struct Case {
    std::vector<std::u16string> pieces;
    std::string bytes;
  };
  // An empty piece between two halves must not end the wait for the low one. A second high
  // surrogate replaces only the first, and then pairs with the low one after it. The literal
  // before "a" is split because "a" would otherwise be read as another digit of the escape.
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

TEST(ConsoleTextTest, EveryScalarValueSurvivesTheRoundTripInPiecesOfAnySize) {
  const std::string text = everyScalarValue();
  // The step counts bytes on the way to UTF-16 and code units on the way back. The surrogate pairs
  // begin at an even index, after 0xF800 single units, so only the odd steps cut through them.
  for (const std::size_t byteStep : {1, 2, 3, 5, 4096}) {
    platform::Utf8ToUtf16 toUnits;
    std::u16string units;
    for (std::size_t i = 0; i < text.size(); i += byteStep) {
      toUnits.convert(std::string_view(text).substr(i, byteStep), units);
    }
    toUnits.finish(units);
    // 0x110000 values, less 0x800 surrogates, plus one more unit for each of the 0x100000
    // values above U+FFFF.
    ASSERT_EQ(units.size(), 0x110000U - 0x800U + 0x100000U) << "pieces of " << byteStep;
    platform::Utf16ToUtf8 toBytes;
    std::string back;
    for (std::size_t i = 0; i < units.size(); i += byteStep) {
      toBytes.convert(std::u16string_view(units).substr(i, byteStep), back);
    }
    toBytes.finish(back);
    // A plain truth check keeps a failure from printing both strings, which hold over four million
    // bytes each.
    ASSERT_TRUE(back == text) << "pieces of " << byteStep;
  }
}

TEST(ConsoleTextTest, ConsoleInputGivesLinuxLineEndsAndEndsAtALineStartingWithCtrlZ) {
  struct Case {
    std::vector<std::u16string> reads;
    std::string bytes;
    bool open;  // whether input goes on after the last read
  };
  // A carriage return is dropped only before a line feed, even when that comes with the next read;
  // otherwise it stays and does not start a new line. Ctrl-Z ends the input only as the first unit
  // of a line, and the rest of its read is discarded.
  const std::vector<Case> cases = {
      {{u"1\r\n"}, "1\n", true},
      {{u"张三 123\r\n", u"10\r\n"}, "张三 123\n10\n", true},
      {{u"1\r", u"\n"}, "1\n", true},
      {{u"a\rb\r\n"}, "a\rb\n", true},
      {{u"a\r", u"b"}, "a\rb", true},
      {{u"\xD83D", u"\xDE00\r\n"}, "\xF0\x9F\x98\x80\n", true},
      {{u"\x1A\r\n"}, "", false},
      {{u"\x1A"
        u"abc\r\n"},
       "",
       false},
      {{u"1\r\n", u"\x1A\r\n"}, "1\n", false},
      {{u"1\r\n\x1A\r\n2\r\n"}, "1\n", false},
      {{u"1\r", u"\n\x1A"}, "1\n", false},
      {{u"\x1A\r\n", u"2\r\n"}, "", false},  // nothing after the end
      {{u"a\x1A\r\n"}, "a\x1A\n", true},     // not at the start of the line
      {{u"\r\x1A\r\n"}, "\r\x1A\n", true},
  };
  for (const auto& c : cases) {
    platform::ConsoleInputDecoder decoder;
    std::string bytes;
    bool open = true;
    std::u16string all;
    for (const std::u16string& read : c.reads) {
      // Only the answer to the last read is kept. The case that reads "2" after Ctrl-Z therefore
      // also shows that the decoder stays closed.
      open = decoder.decode(read, bytes);
      all += read + u"|";
    }
    EXPECT_EQ(hex(bytes), hex(c.bytes)) << "reads " << hex(all);
    EXPECT_EQ(open, c.open) << "reads " << hex(all);
  }
}

}  // namespace
