#include "messages/Messages.h"

#include <array>
#include <cstdio>

#include "messages/Utf8.h"

namespace print::messages {

namespace {

std::string hexEscape(unsigned char byte) {
  std::array<char, 5> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "\\x%02x", byte);
  return buffer.data();
}

std::string controlEscape(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return hexEscape(byte);
  }
}

// Calls `each` with the shown form of every character of `text` in turn until it returns false.
template <typename Each>
void forEachShown(std::string_view text, Each each) {
  while (!text.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = utf8SequenceAt(text, codePoint);
    std::string shown;
    if (length == 0) {
      shown = hexEscape(static_cast<unsigned char>(text[0]));
    } else if (codePoint < 0x20 || codePoint == 0x7F) {
      shown = controlEscape(static_cast<unsigned char>(text[0]));
    } else if (codePoint >= 0x80 && codePoint < 0xA0) {
      std::array<char, 7> buffer{};
      std::snprintf(buffer.data(), buffer.size(), "\\u%04x", static_cast<unsigned>(codePoint));
      shown = buffer.data();
    } else {
      shown = std::string(text.substr(0, length));
    }
    if (!each(shown)) {
      return;
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
}

// At most `most` characters of `text`, escaped, with "…" where it was cut.
std::string shortened(std::string_view text, std::size_t most) {
  std::string out;
  std::size_t characters = 0;
  bool cut = false;
  forEachShown(text, [&](const std::string& shown) {
    if (characters == most) {
      cut = true;
      return false;
    }
    out += shown;
    ++characters;
    return true;
  });
  return cut ? out + "…" : out;
}

constexpr std::string_view kOpenQuote = "“";
constexpr std::string_view kCloseQuote = "”";

}  // namespace

std::string escapedForTerminal(std::string_view text) {
  std::string out;
  forEachShown(text, [&out](const std::string& shown) {
    out += shown;
    return true;
  });
  return out;
}

std::string excerpt(std::string_view text) {
  return shortened(text, kMostQuotedCharacters);
}

std::string withExcerpts(std::string_view message) {
  // The quoted input may hold quotation marks itself, so the quote runs from the first opening
  // mark to the last closing one; a message with two short quotes keeps both as they are.
  const auto open = message.find(kOpenQuote);
  const auto close = message.rfind(kCloseQuote);
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return shortened(message, kMostMessageCharacters);
  }
  const auto inner = open + kOpenQuote.size();
  return shortened(message.substr(0, inner), kMostMessageCharacters) +
         excerpt(message.substr(inner, close - inner)) +
         shortened(message.substr(close), kMostMessageCharacters);
}

std::string kindOf(std::filesystem::file_type type) {
  using Type = std::filesystem::file_type;
  switch (type) {
    case Type::directory:
      return "是文件夹";
    case Type::symlink:
      return "是一个链接";
    case Type::fifo:
      return "是管道（FIFO）";
    case Type::character:
    case Type::block:
      return "是设备";
    case Type::socket:
      return "是套接字";
    default:
      return "是一种特殊的文件";
  }
}

std::string reasonText(const platform::Status& status) {
  using Kind = platform::Status::Kind;
  switch (status.kind()) {
    case Kind::kOk:
      return "成功";
    case Kind::kTaken:
      return "已存在";
    case Kind::kNotFound:
      return "不存在";
    case Kind::kNotADirectory:
      return "路径中有一段不是文件夹";
    case Kind::kIsADirectory:
      return "是一个文件夹";
    case Kind::kPermissionDenied:
      return "没有权限";
    case Kind::kReadOnly:
      return "所在的盘只能读、不能写";
    case Kind::kNoSpace:
      return "磁盘已满";
    case Kind::kNameTooLong:
      return "文件名太长";
    case Kind::kReadFailed:
      return "读取时出错（" + escapedForTerminal(status.message()) + "）";
    case Kind::kUnsupported:
      return "这个盘不支持（" + escapedForTerminal(status.message()) + "）";
    case Kind::kOther:
      break;
  }
  return "系统报错（" + escapedForTerminal(status.message()) + "）";
}

std::string reasonText(const std::error_code& error) {
  // A kind of its own only here, where links are followed: a link that leads back to itself.
  if (error == std::errc::too_many_symbolic_link_levels) {
    return "链接套链接太多层，或链接成环";
  }
  return reasonText(platform::Status::fromErrorCode(error));
}

namespace {

// The words for a kind of failure to open a file, but for an opener not started.
std::string openingWords(platform::Opening::Kind kind) {
  using Kind = platform::Opening::Kind;
  switch (kind) {
    case Kind::kOpened:
      return "已打开";
    case Kind::kNoProgram:
      return "系统里没有设定打开这类文件的程序";
    case Kind::kFileNotFound:
      return "系统找不到这个文件";
    case Kind::kAccessDenied:
      return "系统不允许打开它";
    case Kind::kOutOfResources:
      return "系统的内存或资源不够";
    case Kind::kBusy:
      return "打开它的程序正忙或没有回应，或者文件正被别的程序占用";
    case Kind::kBadProgram:
      return "设定打开这类文件的程序无法运行";
    case Kind::kOpenerNotStarted:
    case Kind::kFailed:
      break;
  }
  return "打开它的程序报告失败";
}

// The system's number for how the opening came out, as the system gives it.
std::string openingCode(const platform::Opening& opening) {
  if (opening.code == 0) {
    return "";
  }
  const std::string code = std::to_string(opening.code);
  if (opening.opener.empty()) {
    return "（错误 " + code + "）";
  }
  // An exit status past 128 is the shell's way of telling a signal; here it is one.
  return opening.code > 128
             ? "（" + opening.opener + " 被信号 " + std::to_string(opening.code - 128) + " 中止）"
             : "（" + opening.opener + " 的退出状态 " + code + "）";
}

}  // namespace

std::string reasonText(const platform::Opening& opening) {
  if (opening.kind != platform::Opening::Kind::kOpenerNotStarted) {
    return openingWords(opening.kind) + openingCode(opening);
  }
  const std::string opener = escapedForTerminal(opening.opener);
  if (opening.reason.kind() == platform::Status::Kind::kNotFound) {
    return "系统里没有 " + opener + " 这个程序（" + escapedForTerminal(opening.reason.message()) +
           "）";
  }
  return "无法启动 " + opener + "：" + reasonText(opening.reason);
}

}  // namespace print::messages
