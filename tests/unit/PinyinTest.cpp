#include <string>
#include <vector>

#include "HexBytes.h"
#include "PaperManager.h"
#include "gtest/gtest.h"

namespace {

using unit_test::hex;

TEST(PinyinTest, MapsEveryKindOfByteSequence) {
  struct Case {
    std::string name;
    std::string directory;
  };
  const std::vector<Case> cases = {
      {"张三", "zhangsan"},
      {"李四", "lisi"},
      {"王五", "wangwu"},
      {"三张", "sanzhang"},
      {"张伟", "zhanguser"},
      {"赵六", "useruser"},
      {"钱七", "useruser"},
      {"useruser", "useruser"},
      {"Tom", "Tom"},
      {"a1 B_-.~/\\", "a1 B_-.~/\\"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"王a", "wanga"},
      {"a王", "awang"},
      {"\xC3\xA9", "useruser"},          // é, a two-byte character
      {"\xF0\x9F\x98\x80", "useruser"},  // an emoji, four bytes
      {"\xE5"
       "ab",
       "user"},  // the ASCII bytes are swallowed into the group
      {"\xE5"
       "abc",
       "userc"},
      {"\xFF"
       "ab",
       "user"},
      {"\xE4\xB8", "useruser"},  // the first two bytes of 三, cut off
      {"张\xE4\xB8", "zhanguseruser"},
      {"a\xE4", "auser"},
      {"", ""},
      {"\x80", "user"},  // a lone continuation byte
      {"a\xBF"
       "b",
       "auserb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(simpleChineseToPinyin(c.name), c.directory) << "name bytes " << hex(c.name);
  }
}

TEST(PinyinTest, KeepsEveryAsciiByte) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) {
    ascii += static_cast<char>(c);
  }
  EXPECT_EQ(simpleChineseToPinyin(ascii), ascii);
}

}  // namespace
