/*
 * Derives an account's paper directory from its name in stages: bytes become pinyin or "user",
 * characters that would alter the path are replaced, and the system's naming rule comes last.
 */
#include "accounts/AccountFolder.h"

#include <cstddef>
#include <unordered_map>

#include "platform/FolderName.h"

namespace accounts {
namespace {

const char* const kPaperRoot = "../paper/";

const std::unordered_map<std::string, std::string> pinyinMap = {
    {"张", "zhang"}, {"三", "san"}, {"李", "li"}, {"四", "si"}, {"王", "wang"}, {"五", "wu"},
};

}  // namespace

std::string pinyinFolderName(const std::string& username) {
  std::string result;
  std::size_t i = 0;
  while (i < username.size()) {
    const auto c = static_cast<unsigned char>(username[i]);
    if (c < 0x80) {
      result += static_cast<char>(c);
      i += 1;
    } else if (i + 2 < username.size() && (c & 0xE0) == 0xE0) {
      // Only the first byte is tested; the two after it are taken whatever they are.
      const auto found = pinyinMap.find(username.substr(i, 3));
      // Groups join without a separator: "张三" gives "zhangsan".
      result += found != pinyinMap.end() ? found->second : "user";
      i += 3;
    } else {
      // A two-byte character lands here once per byte: "é" (0xC3 0xA9) gives "useruser".
      result += "user";
      i += 1;
    }
  }
  return result;
}

std::string accountDirectory(const std::string& username) {
  std::string name;
  for (const char c : pinyinFolderName(username)) {
    if (c == '/' || c == '\\' || c == '\0') {
      name += "user";
    } else {
      name += c;
    }
  }
  // Tested after the loop because only the whole name matters: "..a" passes unchanged.
  if (name == "." || name == "..") {
    name = "user";
  }
  return kPaperRoot + platform::systemFolderName(name) + "/";
}

}  // namespace accounts
