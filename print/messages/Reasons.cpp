#include "messages/Reasons.h"

#include "messages/TerminalText.h"

namespace print::messages {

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
  // The opener's own words, in whatever language it speaks, after its status.
  const std::string said = opening.said.empty() ? "" : "：" + withExcerpts(opening.said);
  // An exit status past 128 is the shell's way of telling a signal; here it is one.
  return opening.code > 128 ? "（" + opening.opener + " 被信号 " +
                                  std::to_string(opening.code - 128) + " 中止" + said + "）"
                            : "（" + opening.opener + " 的退出状态 " + code + said + "）";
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
