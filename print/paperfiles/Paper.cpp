#include "paperfiles/Paper.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "messages/Reasons.h"
#include "messages/TerminalText.h"
#include "papers/PaperLines.h"
#include "platform/TextEncoding.h"

namespace print::paperfiles {

namespace {

namespace fs = std::filesystem;

// The advice for a file that is not UTF-8, after what it is.
std::string saveAsUtf8() {
  return "请用记事本打开它，“另存为”时" + platform::notepadUtf8Choice();
}

[[noreturn]] void fail(const fs::path& path, std::size_t line, const std::string& what) {
  throw PaperError(path.string() + ":" + std::to_string(line) + ": " + what);
}

[[noreturn]] void failFile(const fs::path& path, const std::string& what) {
  throw PaperError(path, what);
}

// The number that `digits`, the part of a line before its first full stop, write: one or two
// digits without a leading zero; 0 for anything else.
std::size_t numberOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') {
    return 0;
  }
  std::size_t n = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') {
      return 0;
    }
    n = n * 10 + static_cast<std::size_t>(digit - '0');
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

// Whether `text` is in an encoding a paper may be saved in, whole.
bool readable(const platform::NotepadText& text) {
  return text.kind == platform::TextKind::kUtf8 || text.kind == platform::TextKind::kGbk ||
         (text.kind == platform::TextKind::kUtf16 && text.whole);
}

// Why `text`, bytes that are not a paper's text in any of Notepad's encodings, cannot be read.
std::string unreadable(const platform::NotepadText& text) {
  using platform::TextKind;
  switch (text.kind) {
    case TextKind::kUtf16:
      return "文件以 UTF-16" + platform::notepadCalls(text.kind, text.bigEndian) +
             "的 BOM 开头，却不是完整的 UTF-16 文字，也许没有存完：" + saveAsUtf8();
    case TextKind::kUtf16WithoutMark:
      return "文件看起来是没有 BOM 的 UTF-16 文字，不能确定怎样读：" + saveAsUtf8();
    case TextKind::kNotText:
      return "文件不是文字，看起来是别的文件（图片、文档或程序），不是试卷";
    case TextKind::kOtherEncoding:
      if (text.marked) {
        return "文件以 UTF-8 的 BOM 开头，后面却不是 UTF-8 文字：" + saveAsUtf8();
      }
      break;
    case TextKind::kUtf8:
    case TextKind::kGbk:
      break;
  }
  return "文件既不是 UTF-8，也不是 UTF-16 或 GBK" +
         platform::notepadCalls(platform::TextKind::kGbk) + "编码的文字，看起来是别的编码：" +
         saveAsUtf8();
}

// Whether the question holds a "?" other than the one that ends it: where Notepad, saving as
// ANSI, put one for a character that GBK lacks (²).
bool hasLostCharacter(std::string_view question) {
  const std::size_t mark = question.find('?');
  return mark != std::string_view::npos && mark + 1 != question.size();
}

// The numbers of the questions from `lines` on that hold a "?" of a lost character, after the
// question `first`, which does: an ANSI save loses every ² of a paper at once, and a teacher
// mends them all in one go. Lines that are no question are passed over here.
std::vector<std::size_t> questionsWithLostCharacters(std::size_t first, papers::PaperLines lines) {
  std::vector<std::size_t> numbers = {first};
  std::string_view line;
  while (lines.next(line)) {
    const std::optional<papers::NumberedLine> numbered = papers::numberedLine(line);
    if (numbered && numberOf(numbered->number) > numbers.back() &&
        hasLostCharacter(numbered->question)) {
      numbers.push_back(numberOf(numbered->number));
    }
  }
  return numbers;
}

// "第 2 题", "第 2、5、9 题", or past five of them the first five and how many: "第 2、5、9、11、
// 14 题等 21 道题".
std::string questionsNamed(const std::vector<std::size_t>& numbers) {
  constexpr std::size_t kMostNamed = 5;
  std::string named = "第 ";
  for (std::size_t i = 0; i < numbers.size() && i < kMostNamed; ++i) {
    named += (i == 0 ? "" : "、") + std::to_string(numbers[i]);
  }
  named += " 题";
  if (numbers.size() > kMostNamed) {
    named += "等 " + std::to_string(numbers.size()) + " 道题";
  }
  return named;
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

std::optional<answers::Level> Paper::levelOfFile(const fs::path& path) {
  if (!refusalOf(path).empty()) {
    return std::nullopt;
  }
  std::string content;
  if (!platform::Env::real().readFile(path, content, kMostPaperBytes + 1).ok() ||
      content.size() > kMostPaperBytes) {
    return std::nullopt;
  }
  const platform::NotepadText read = platform::notepadTextOf(content);
  if (!readable(read)) {
    return std::nullopt;
  }
  const std::string& text = read.utf8;
  for (const char* angle : {"sin", "cos", "tan"}) {
    if (text.find(angle) != std::string::npos) {
      return answers::Level::High;
    }
  }
  const bool middle = text.find("²") != std::string::npos || text.find("√") != std::string::npos;
  return middle ? answers::Level::Middle : answers::Level::Primary;
}

Paper Paper::parse(const fs::path& path, std::string_view bytes) {
  // A paper file's text as UTF-8, read in whichever encoding Notepad may have saved it.
  const platform::NotepadText text = platform::notepadTextOf(bytes);
  if (!readable(text)) {
    failFile(path, unreadable(text));
  }
  if (text.kind != platform::TextKind::kGbk) {
    return parseText(path, text.utf8);
  }
  try {
    return parseText(path, text.utf8);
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
    const std::optional<papers::NumberedLine> numbered = papers::numberedLine(line);
    const std::size_t n = numbered ? numberOf(numbered->number) : 0;
    if (n == 0) {
      fail(path, lineNumber,
           "这一行“" + messages::excerpt(line) + "”既不是“题号.题目”，也不是空行");
    }
    if (n != questions.size() + 1) {
      fail(path, lineNumber,
           "题号是 " + std::to_string(n) + "，应为 " + std::to_string(questions.size() + 1));
    }
    if (n > papers::kMostQuestions) {
      fail(path, lineNumber, "一张试卷最多 " + std::to_string(papers::kMostQuestions) + " 道题");
    }
    const std::string_view question = numbered->question;
    if (hasLostCharacter(question)) {
      fail(path, lineNumber,
           questionsNamed(questionsWithLostCharacters(n, lines)) +
               "中间有“?”，只有末尾的“ = ?”里才有问号。记事本存为 " +
               platform::notepadName(platform::TextKind::kGbk) +
               " 时会把 GBK 没有的字符（如 ²）换成“?”：请改回原来的字符，再另存为 " +
               platform::notepadName(platform::TextKind::kUtf8));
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
