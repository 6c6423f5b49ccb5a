// GBK, Notepad's ANSI on a Chinese Windows, read by the system's own table alike on Linux and,
// under wine, on Windows; every expected text is written out by hand.

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/Gbk.h"

namespace {

TEST(GbkTest, ReadsGbkByTheSameTableOnEverySystem) {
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

}  // namespace
