#include "CommandLineText.h"

#include "Messages.h"
#include "papers/Levels.h"

namespace {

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
    return "不认识这些参数：" + escapedForTerminal(afterColon(what));
  }
  const auto excludes = what.find(" excludes ");
  if (is<CLI::ExcludesError>(e) && excludes != std::string::npos) {
    return escapedForTerminal(what.substr(0, excludes)) + " 和 " +
           escapedForTerminal(what.substr(excludes + 10)) + " 不能同时用";
  }
  if (is<CLI::ValidationError>(e) && beforeColon(what) == "--level") {
    return "--level 后面只能写 " + papers::levelWords("、", " 或 ");
  }
  if (is<CLI::ArgumentMismatch>(e)) {
    return "选项 " + escapedForTerminal(beforeColon(what)) + " 后面少了它的值，或多了值";
  }
  return "命令行有误（" + escapedForTerminal(what) + "）";
}

}  // namespace

void speakChinese(CLI::App& app) {
  const auto formatter = app.get_formatter();
  formatter->label("Usage", "用法");
  formatter->label("OPTIONS", "选项");
  formatter->label("Positionals", "参数");
  formatter->label("REQUIRED", "必填");
  formatter->label("Excludes", "不能同用");
  formatter->label("Needs", "需要");
  formatter->label("TEXT", "文字");
  app.option_defaults()->group("选项");
  app.set_help_flag("-h,--help", "显示这份说明后退出");
  app.failure_message([](const CLI::App*, const CLI::Error& e) { return commandLineMessage(e); });
}

std::string commandLineMessage(const CLI::Error& e) {
  return "mathpaper-print: " + chineseFor(e) + "\n运行 mathpaper-print --help 查看用法。\n";
}
