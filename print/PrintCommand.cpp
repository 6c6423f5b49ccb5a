#include "PrintCommand.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <system_error>

#include "CommandLineText.h"
#include "Level.h"
#include "Messages.h"
#include "OutputFile.h"
#include "OutputTarget.h"
#include "Paper.h"
#include "Progress.h"
#include "SheetWriter.h"
#include "platform/StreamWriteCheck.h"

namespace {

namespace fs = std::filesystem;

struct Command {
  std::vector<std::string> papers;
  std::string output;
  std::string level;
  bool answers = false;
  bool keyOnly = false;
  bool ascii = false;
  bool force = false;
  bool open = false;
  SheetOptions sheet;
};

void describe(CLI::App& app, Command& command) {
  speakChinese(app);
  app.description(
      "把 mathpaper 出的试卷文件排成可以打印的 HTML 网页（A4，每份试卷一页），需要时附上参考答案。"
      "用浏览器打开网页再打印。");
  app.add_option("试卷", command.papers, "试卷文件，或放着 .txt 试卷的文件夹")->required();
  app.add_option("-o,--output", command.output,
                 "要写的网页文件（不写时：第一份试卷的名字，扩展名改为 .html）")
      ->type_name("文件");
  app.add_flag("--answers", command.answers, "每份试卷后附一页参考答案");
  app.add_flag("--key-only", command.keyOnly, "只印参考答案")
      ->excludes(app.get_option("--answers"));
  app.add_option("--title", command.sheet.title, "标题行，代替“<学段>数学试卷”")->type_name("标题");
  app.add_option("--level", command.level, "标题里的学段，代替从题目看出的学段")
      ->check(CLI::IsMember(levelNames()).description(""))
      ->type_name(levelChoices());
  app.add_flag("--ascii", command.ascii, "保留 * 和 /，不换成 × 和 ÷");
  app.add_flag("--force", command.force, "网页文件已存在时替换它（只替换普通文件，不替换试卷）");
  app.add_flag("--open", command.open,
               "写好后用默认浏览器打开；网页已存在时不替换，改用下一个空闲的名字"
               "（<名字>_2.html、<名字>_3.html…）")
      ->excludes(app.get_option("--force"));
  app.set_version_flag("--version", std::string("mathpaper-print ") + MATHPAPER_VERSION,
                       "显示版本后退出");
}

// Whether everything written to the standard output since `check` began has reached it; a
// message on `err` when not, with the system's reason where it gave one.
bool delivered(const platform::StreamWriteCheck& check, std::ostream& err) {
  const platform::Status written = check.flush();
  if (written.ok()) {
    return true;
  }
  err << "mathpaper-print: 无法写到标准输出"
      << (written.systemCode() != 0 ? "：" + reasonText(written) : "") << std::endl;
  return false;
}

// Asks `desktop` to open the written page; false with a message on `err` when it would not.
bool opened(const fs::path& page, std::ostream& err, platform::Desktop& desktop) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(page, ec);
  const std::string refused = desktop.openPage(ec ? page : absolute);
  if (refused.empty()) {
    return true;
  }
  err << "mathpaper-print: "
      << escapedForTerminal(page.string() + ": 已写好，但没有在浏览器中打开：" + refused)
      << std::endl;
  return false;
}

// Each answer of the key that reads 无法确定, with its file and line: the page is written with
// every other answer, and the status stays 0.
void reportUndecided(const std::vector<Paper>& papers, bool schoolSigns, std::ostream& err) {
  for (const Paper& paper : papers) {
    for (std::size_t i = 0; i < paper.questions().size(); ++i) {
      const Value& value = paper.questions()[i].value();
      if (!value.undecided()) {
        continue;
      }
      err << "mathpaper-print: "
          << escapedForTerminal(paper.path().string() + ":" + std::to_string(paper.lines()[i]) +
                                ": 第 " + std::to_string(i + 1) + " 题的答案：" +
                                value.answerText(schoolSigns))
          << "\n";
    }
  }
}

int print(Command& command, std::ostream& out, std::ostream& err, bool errIsTerminal,
          platform::Desktop& desktop) {
  std::vector<std::string> skipped;
  const std::vector<fs::path> files = paperFiles(command.papers, skipped);
  for (const std::string& line : skipped) {
    err << "mathpaper-print: " << escapedForTerminal(line) << "\n";
  }
  Progress progress(errIsTerminal ? &err : nullptr, files.size());
  std::vector<Paper> papers;
  papers.reserve(files.size());
  for (const fs::path& file : files) {
    papers.push_back(Paper::read(file));
    progress.read(papers.size());
  }
  const bool chosen = !command.output.empty();
  // The arguments are UTF-8 on every system; a plain conversion would read them in the ANSI
  // code page on Windows.
  fs::path output = fs::u8path(command.output);
  if (!chosen) {
    output = papers.front().path();
    output.replace_extension(".html");
  }
  checkOutputTarget(output, files, chosen);
  command.sheet.sheets = !command.keyOnly;
  command.sheet.keys = command.answers || command.keyOnly;
  command.sheet.schoolSigns = !command.ascii;
  command.sheet.level = levelNamed(command.level);
  progress.layingOut();
  const std::string page = renderSheets(papers, command.sheet);
  progress.writing();
  if (command.open) {
    output = writeUnderFreeName(output, page);
  } else {
    writeWholeFile(output, page, command.force);
  }
  progress.end();
  if (command.sheet.keys) {
    reportUndecided(papers, command.sheet.schoolSigns, err);
  }
  const platform::StreamWriteCheck check(out);
  out << output.string() << "\n";
  if (!delivered(check, err)) {
    return kPrintFault;
  }
  return !command.open || opened(output, err, desktop) ? kPrintDone : kPrintFault;
}

}  // namespace

int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool errIsTerminal) {
  return runPrintCommand(arguments, out, err, errIsTerminal, platform::Desktop::real());
}

int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool errIsTerminal, platform::Desktop& desktop) {
  try {
    CLI::App app("mathpaper-print", "mathpaper-print");
    Command command;
    describe(app, command);
    try {
      // CLI11 takes a vector of arguments last one first.
      app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& e) {
      const platform::StreamWriteCheck check(out);
      const int status = app.exit(e, out, err) == 0 ? kPrintDone : kPrintUsage;
      return delivered(check, err) ? status : kPrintFault;
    }
    return print(command, out, err, errIsTerminal, desktop);
  } catch (const std::exception& e) {
    err << "mathpaper-print: " << escapedForTerminal(e.what()) << std::endl;
  }
  return kPrintFault;
}
