/*
 * Feeds a console input decoder sequences of UTF-16 reads and checks the UTF-8 bytes gathered and
 * whether input is still open. One decoder serves all the reads of a case, so a line end or a
 * surrogate pair may be split between two reads.
 */
#include <string>
#include <vector>

#include "HexBytes.h"
#include "gtest/gtest.h"
#include "platform/ConsoleText.h"

namespace {

using unit_test::hex;

TEST(ConsoleTextTest, ConsoleInputGivesLinuxLineEndsAndEndsAtALineStartingWithCtrlZ) {
  struct Case {
    std::vector<std::u16string> reads;
    std::string bytes;
    bool open;  // whether input goes on after the last read
  };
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
      // Each read adds to `bytes`, while `open` keeps only the last answer; the case that reads on
      // after Ctrl+Z therefore shows that the end lasts.
      open = decoder.decode(read, bytes);
      // The bar, 007C in the message, marks where a read ended.
      all += read + u"|";
    }
    EXPECT_EQ(hex(bytes), hex(c.bytes)) << "reads " << hex(all);
    EXPECT_EQ(open, c.open) << "reads " << hex(all);
  }
}

}  // namespace
