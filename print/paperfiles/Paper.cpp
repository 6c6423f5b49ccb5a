#include "paperfiles/Paper.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "messages/Messages.h"
#include "papers/PaperLines.h"
#include "platform/Gbk.h"
#include "platform/TextEncoding.h"

namespace print::paperfiles {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
const std::string kSaveAsUtf8 = "请用记事本打开它，“另存为”时“编码”选“UTF-8”";

[[noreturn]] void fail(const fs::path& path, std::size_t line, const std::string& what) {
  throw PaperError(path.string() + ":" + std::to_string(line) + ": " + what);
}

[[noreturn]] void failFile(const fs::path& path, const std::string& what) {
  throw PaperError(path, what);
}

// The number before the full stop of "n.question", or 0 when the line does not start so.
std::size_t numberOf(std::string_view line) {
  const auto stop = line.find('.');
  if (stop == std::string_view::npos || stop == 0 || stop > 2 || line[0] == '0') {
    return 0;
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < stop; ++i) {
    if (line[i] < '0' || line[i] > '9') {
      return 0;
    }
    n = n * 10 + static_cast<std::size_t>(line[i] - '0');
  }
  return n;
}

// Why a name cannot be read as a paper, or empty when it is a regular file of a paper's size.
std::string refusalOf(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) {
    return "无法打开：" + messages::reasonText(ec);
  }
  if (status.type() != fs::file_type::regular) {
    return notAPaper(status.type());
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMostPaperBytes) {
    return "文件有 " + std::to_string(size) + " 字节，太大，不是试卷（试卷文件不超过 1 MiB）";
  }
  return {};
}

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// What bytes that are neither UTF-8 nor UTF-16 nor GBK look like.
std::string lookOf(std::string_view bytes) {
  const auto controls =
      static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F;
      }));
  if (controls * 20 > bytes.size()) {
    return "文件不是文字，看起来是别的文件（图片、文档或程序），不是试卷";
  }
  return "文件既不是 UTF-8，也不是 UTF-16 或 GBK（记事本中叫“ANSI”）编码的文字，看起来是别的"
         "编码：" +
         kSaveAsUtf8;
}

// A paper file's text as UTF-8, read in whichever encoding Notepad may have saved it: UTF-8,
// with its mark or without, UTF-16 with its mark in either byte order, or GBK, the ANSI of a
// Chinese Windows, converted by the system's table of code page 936.
struct PaperText {
  std::string text;
  bool fromGbk = false;
};

PaperText paperText(const fs::path& path, std::string_view bytes) {
  if (startsWith(bytes, kUtf8Mark)) {
    bytes.remove_prefix(kUtf8Mark.size());
    if (!platform::isUtf8(bytes)) {
      failFile(path, "文件以 UTF-8 的 BOM 开头，后面却不是 UTF-8 文字：" + kSaveAsUtf8);
    }
    return {std::string(bytes), false};
  }
  const bool bigEndian = startsWith(bytes, kUtf16BigEndianMark);
  if (bigEndian || startsWith(bytes, kUtf16LittleEndianMark)) {
    bool whole = false;
    std::string text = platform::utf8FromUtf16(bytes, bigEndian, &whole);
    if (!whole) {
      failFile(path, std::string("文件以 UTF-16（记事本中叫“Unicode") +
                         (bigEndian ? " big endian" : "") +
                         "”）的 BOM 开头，却不是完整的 UTF-16 文字，也许没有存完：" + kSaveAsUtf8);
    }
    return {std::move(text), false};
  }
  if (bytes.find('\0') != std::string_view::npos && platform::looksLikeUtf16WithoutMark(bytes)) {
    failFile(path, "文件看起来是没有 BOM 的 UTF-16 文字，不能确定怎样读：" + kSaveAsUtf8);
  }
  if (platform::isUtf8(bytes)) {
    return {std::string(bytes), false};
  }
  if (platform::hasGbkShape(bytes)) {
    std::optional<std::string> text = platform::utf8FromGbk(bytes);
    if (text) {
      return {std::move(*text), true};
    }
  }
  failFile(path, lookOf(bytes));
}

// Whether the question holds a "?" other than the one that ends it: where Notepad, saving as
// ANSI, put one for a character that GBK lacks (²).
bool hasLostCharacter(std::string_view question) {
  const std::size_t mark = question.find('?');
  return mark != std::string_view::npos && mark + 1 != question.size();
}

// What is wrong with the line itself, before its question is read; empty when nothing is.
std::string lineFault(std::string_view line) {
  if (line.find('\r') != std::string_view::npos) {
    return "行尾是单独的回车（CR）：请把文件存成 LF 或 CRLF 换行";
  }
  if (line.size() > kMostLineBytes) {
    return "这一行有 " + std::to_string(line.size()) + " 字节，超过 " +
           std::to_string(kMostLineBytes) + " 字节，不是试卷的题目";
  }
  if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
    return "行尾有多余的空格：请删去";
  }
  const char* const end = line.data() + line.size();
  const char* const control = std::find_if(
      line.data(), end, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  if (control != end) {
    return "这一行有控制字符 " + messages::escapedForTerminal(std::string(1, *control)) +
           "：试卷里只有文字、数字和空格";
  }
  return {};
}

}  // namespace

PaperError::PaperError(const fs::path& path, const std::string& what)
    : std::runtime_error(path.string() + ": " + what) {}

std::string notAPaper(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory:
      return messages::kindOf(type) + "，不是试卷文件";
    case fs::file_type::fifo:
    case fs::file_type::character:
    case fs::file_type::block:
    case fs::file_type::socket:
      return messages::kindOf(type) + "，不是试卷文件，没有读它";
    default:
      return messages::kindOf(type) + "，没有读它";
  }
}

Paper::Paper(fs::path path, std::vector<answers::Question> questions,
             std::vector<std::size_t> lines)
    : path_(std::move(path)), questions_(std::move(questions)), lines_(std::move(lines)) {
  for (const answers::Question& q : questions_) {
    level_ = std::max(level_, q.level());
  }
}

Paper Paper::read(const fs::path& path) {
  return readWith(platform::Env::real(), path);
}

Paper Paper::readWith(platform::Env& env, const fs::path& path) {
  const std::string refusal = refusalOf(path);
  if (!refusal.empty()) {
    failFile(path, refusal);
  }
  // One byte more than a paper may have tells a file that has grown since it was measured.
  std::string content;
  const platform::Status read = env.readFile(path, content, kMostPaperBytes + 1);
  if (read.kind() == platform::Status::Kind::kReadFailed) {
    failFile(path, "读取失败");
  }
  if (!read.ok()) {
    failFile(path, "无法打开：" + messages::reasonText(read));
  }
  if (content.size() > kMostPaperBytes) {
    failFile(path, "文件太大，不是试卷（试卷文件不超过 1 MiB）");
  }
  return parse(path, content);
}

Paper Paper::parse(const fs::path& path, std::string_view bytes) {
  const PaperText text = paperText(path, bytes);
  if (!text.fromGbk) {
    return parseText(path, text.text);
  }
  try {
    return parseText(path, text.text);
  } catch (const PaperError& e) {
    throw PaperError(std::string(e.what()) + "（按 GBK 编码读出）");
  }
}

Paper Paper::parseText(const fs::path& path, std::string_view content) {
  // The lines as a login reads them. A carriage return at the very end of the file ends the last
  // line too, as it always has here, so a copy cut short after a CR line end still reads.
  if (!content.empty() && content.back() == '\r') {
    content.remove_suffix(1);
  }
  papers::PaperLines lines(content);
  std::vector<answers::Question> questions;
  std::vector<std::size_t> numbers;
  std::string_view line;
  while (lines.next(line)) {
    const std::size_t lineNumber = lines.lineNumber();
    const std::string fault = lineFault(line);
    if (!fault.empty()) {
      fail(path, lineNumber, fault);
    }
    if (line.empty()) {
      continue;
    }
    const std::size_t n = numberOf(line);
    if (n == 0) {
      fail(path, lineNumber,
           "这一行“" + messages::excerpt(line) + "”既不是“题号.题目”，也不是空行");
    }
    if (n != questions.size() + 1) {
      fail(path, lineNumber,
           "题号是 " + std::to_string(n) + "，应为 " + std::to_string(questions.size() + 1));
    }
    if (n > kMostQuestions) {
      fail(path, lineNumber, "一张试卷最多 " + std::to_string(kMostQuestions) + " 道题");
    }
    const std::string_view question = line.substr(line.find('.') + 1);
    if (hasLostCharacter(question)) {
      fail(path, lineNumber,
           "第 " + std::to_string(n) +
               " 题中间有“?”，只有末尾的“ = ?”里才有问号。记事本存为 ANSI 时会把 GBK 没有的"
               "字符（如 ²）换成“?”：请改回原来的字符，再另存为 UTF-8");
    }
    try {
      questions.emplace_back(std::string(question));
      numbers.push_back(lineNumber);
    } catch (const std::invalid_argument& e) {
      fail(path, lineNumber,
           "第 " + std::to_string(n) + " 题不是试卷的题目：" + messages::withExcerpts(e.what()));
    }
  }
  if (questions.empty()) {
    failFile(path, "没有题目，不是试卷");
  }
  return {path, std::move(questions), std::move(numbers)};
}

}  // namespace print::paperfiles
