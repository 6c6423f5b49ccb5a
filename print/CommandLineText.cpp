#include "CommandLineText.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "messages/TerminalText.h"
#include "papers/Levels.h"
#include "sheets/Format.h"
#include "unicode/Utf8.h"

namespace print {

namespace {

// The width of the help, in a terminal's columns, and the most its column of option names takes.
constexpr std::size_t kHelpColumns = 80;
constexpr std::size_t kMostNameColumns = 32;

// Whether a terminal shows `c` two columns wide: the East Asian wide and fullwidth characters
// (Unicode's East_Asian_Width W and F), Chinese and its punctuation among them.
bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The characters of `text`, which is UTF-8, one string each; a byte that is no UTF-8 stands
// alone.
std::vector<std::string_view> charactersOf(std::string_view text) {
  std::vector<std::string_view> characters;
  while (!text.empty()) {
    const unicode::Utf8Unit unit = unicode::utf8UnitAt(text);
    const std::size_t length = unit.kind == unicode::Utf8Unit::Kind::kCharacter ? unit.length : 1;
    characters.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return characters;
}

// How many columns of a terminal `text` takes.
std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (const std::string_view character : charactersOf(text)) {
    const unicode::Utf8Unit unit = unicode::utf8UnitAt(character);
    columns += unit.kind == unicode::Utf8Unit::Kind::kCharacter && isWide(unit.codePoint) ? 2 : 1;
  }
  return columns;
}

// Punctuation that never starts a line, and that never ends one, as Chinese is set.
bool neverStartsALine(std::string_view character) {
  static const std::vector<std::string_view> closing = {"，", "。", "、", "；", "：", "）",
                                                        "”",  "」", "！", "？", "…",  ")"};
  return std::find(closing.begin(), closing.end(), character) != closing.end();
}
bool neverEndsALine(std::string_view character) {
  return character == "（" || character == "“" || character == "「" || character == "(";
}

// The pieces a line of `text` may break between: a Chinese character with the punctuation that
// holds to it, a word of Latin letters, digits and signs, a space.
std::vector<std::string> piecesOf(std::string_view text) {
  std::vector<std::string> pieces;
  bool holdsToNext = false;
  for (const std::string_view character : charactersOf(text)) {
    const bool space = character == " ";
    const bool latin = !space && static_cast<unsigned char>(character[0]) < 0x80;
    const bool previousLatin = !pieces.empty() && !pieces.back().empty() &&
                               pieces.back().back() != ' ' &&
                               static_cast<unsigned char>(pieces.back().back()) < 0x80;
    const bool joins = !pieces.empty() && !space && pieces.back() != " " &&
                       (holdsToNext || neverStartsALine(character) || (latin && previousLatin));
    if (joins) {
      pieces.back() += character;
    } else {
      pieces.emplace_back(character);
    }
    holdsToNext = neverEndsALine(character);
  }
  return pieces;
}

// `text` broken into lines of at most `columns` columns, where its pieces allow.
std::vector<std::string> linesOf(std::string_view text, std::size_t columns) {
  std::vector<std::string> lines(1);
  std::size_t used = 0;
  for (const std::string& piece : piecesOf(text)) {
    const std::size_t width = columnsOf(piece);
    if (piece == " " && used == 0) {
      continue;
    }
    if (used + width > columns && used > 0) {
      while (!lines.back().empty() && lines.back().back() == ' ') {
        lines.back().pop_back();
      }
      lines.emplace_back();
      used = 0;
      if (piece == " ") {
        continue;
      }
    }
    lines.back() += piece;
    used += width;
  }
  return lines;
}

// `text` broken into lines of kHelpColumns, each line ended.
std::string paragraph(std::string_view text) {
  std::string out;
  for (const std::string& line : linesOf(text, kHelpColumns)) {
    out += line + "\n";
  }
  return out;
}

// CLI11's help as a Chinese manual words and sets it: "用法：程序 [选项]... 试卷...", full-width
// colons, what may not go together said in the description, and the columns aligned and the
// descriptions broken at the width a terminal shows them, not at their bytes.
class ChineseHelp : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode /*mode*/) const override {
    const std::vector<const CLI::Option*> positionals =
        app->get_options([](const CLI::Option* option) { return option->get_positional(); });
    const std::vector<const CLI::Option*> options =
        app->get_options([](const CLI::Option* option) { return option->nonpositional(); });
    std::size_t nameColumns = 0;
    for (const auto* listed : {&positionals, &options}) {
      for (const CLI::Option* option : *listed) {
        nameColumns = std::max(nameColumns, columnsOf(nameOf(option)));
      }
    }
    const std::size_t column = std::min(2 + nameColumns + 2, kMostNameColumns);
    std::string usage = "用法：" + name + (options.empty() ? "" : " [选项]...");
    for (const CLI::Option* positional : positionals) {
      usage += " " + nameOf(positional);
    }
    std::string out = paragraph(app->get_description()) + "\n" + usage + "\n";
    out += group("参数", positionals, column) + group("选项", options, column);
    return out + (app->get_footer().empty() ? "" : "\n" + paragraph(app->get_footer()));
  }

 private:
  // How the option is written in the help: "-o, --output 文件", "试卷...".
  static std::string nameOf(const CLI::Option* option) {
    if (option->get_positional()) {
      return option->get_name(true, false) + (option->get_expected_max() > 1 ? "..." : "");
    }
    std::vector<std::string> names;
    const auto prefixed = [&names](const std::vector<std::string>& written, const char* dashes) {
      std::transform(written.begin(), written.end(), std::back_inserter(names),
                     [dashes](const std::string& name) { return dashes + name; });
    };
    prefixed(option->get_snames(), "-");
    prefixed(option->get_lnames(), "--");
    std::string written = CLI::detail::join(names, ", ");
    if (option->get_type_size() != 0 && !option->get_type_name().empty()) {
      written += " " + option->get_type_name();
    }
    return written;
  }

  // The description, with the options it does not go with.
  static std::string descriptionOf(const CLI::Option* option) {
    const std::set<CLI::Option*> others = option->get_excludes();
    std::vector<std::string> excluded;
    std::transform(others.begin(), others.end(), std::back_inserter(excluded),
                   [](const CLI::Option* other) { return other->get_name(); });
    std::sort(excluded.begin(), excluded.end());
    if (excluded.empty()) {
      return option->get_description();
    }
    return option->get_description() + "；不能与 " + CLI::detail::join(excluded, "、") + " 同用";
  }

  // The group `title` of `options`, the names in the first `column` columns and the
  // descriptions beside them; nothing without options.
  static std::string group(const std::string& title, const std::vector<const CLI::Option*>& options,
                           std::size_t column) {
    if (options.empty()) {
      return "";
    }
    std::string out = "\n" + title + "：\n";
    for (const CLI::Option* option : options) {
      std::string line = "  " + nameOf(option);
      const std::size_t used = columnsOf(line);
      const std::vector<std::string> description =
          linesOf(descriptionOf(option), kHelpColumns - column);
      // A name too long for its column has its description on the lines below.
      const bool below = used + 2 > column;
      if (below) {
        out += line + "\n";
        line.clear();
      }
      for (const std::string& part : description) {
        const std::size_t at = line.empty() ? 0 : columnsOf(line);
        out.append(line).append(column - at, ' ').append(part).append("\n");
        line.clear();
      }
    }
    return out;
  }
};

// The part of `text` after its first ": ", or all of it.
std::string afterColon(const std::string& text) {
  const auto colon = text.find(": ");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

// The part of `text` before its first ": ", or all of it.
std::string beforeColon(const std::string& text) {
  return text.substr(0, text.find(": "));
}

// The error's own kind decides, not its name: CLI11 gives some errors the program's name.
template <typename Kind>
bool is(const CLI::Error& e) {
  return dynamic_cast<const Kind*>(&e) != nullptr;
}

std::string chineseFor(const CLI::Error& e) {
  const std::string what = e.what();
  if (is<CLI::RequiredError>(e)) {
    return "没有写要打印的试卷：请在命令后写试卷文件或文件夹的名字";
  }
  if (is<CLI::ExtrasError>(e)) {
    return "不认识这些参数：" + messages::escapedForTerminal(afterColon(what));
  }
  const auto excludes = what.find(" excludes ");
  if (is<CLI::ExcludesError>(e) && excludes != std::string::npos) {
    return messages::escapedForTerminal(what.substr(0, excludes)) + " 和 " +
           messages::escapedForTerminal(what.substr(excludes + 10)) + " 不能同时用";
  }
  if (is<CLI::ValidationError>(e) && beforeColon(what) == "--level") {
    return "--level 后面只能写 " + papers::levelWords("、", " 或 ");
  }
  if (is<CLI::ValidationError>(e) && beforeColon(what) == "--format") {
    return "--format 后面只能写 " + sheets::formatNameList("", "、", " 或 ");
  }
  const bool badValue = is<CLI::ValidationError>(e) || is<CLI::ConversionError>(e);
  if (badValue && what.find("--points") != std::string::npos) {
    return "--points 后面只能写 1 到 100 的整数（每道题的分数）";
  }
  if (badValue && what.find("--versions") != std::string::npos) {
    return "--versions 后面只能写 1 或 2";
  }
  if (is<CLI::ArgumentMismatch>(e)) {
    return "选项 " + messages::escapedForTerminal(beforeColon(what)) + " 后面少了它的值，或多了值";
  }
  return "命令行有误（" + messages::escapedForTerminal(what) + "）";
}

}  // namespace

void speakChinese(CLI::App& app) {
  app.formatter(std::make_shared<ChineseHelp>());
  app.option_defaults()->group("选项");
  app.set_help_flag("-h,--help", "显示这份说明后退出");
  app.failure_message([](const CLI::App*, const CLI::Error& e) { return commandLineMessage(e); });
}

std::string commandLineMessage(const CLI::Error& e) {
  return usageMessage(chineseFor(e));
}

std::string usageMessage(const std::string& chinese) {
  return "mathpaper-print: " + chinese + "\n运行 mathpaper-print --help 查看用法。\n";
}

}  // namespace print
