#include "Launcher.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>

#include "PdfPrint.h"
#include "PrintCommand.h"

namespace print {

using sheets::Format;
using sheets::formatNamed;
using sheets::formatOfFile;
using sheets::nounOf;

namespace {

namespace fs = std::filesystem;

bool isOption(const std::string& argument) {
  return !argument.empty() && argument.front() == '-';
}

struct Request {
  std::vector<std::string> options;
  std::vector<std::string> papers;
};

Request split(const std::vector<std::string>& arguments) {
  Request request;
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  if (end != arguments.end()) {
    request.options.assign(arguments.begin(), end);
    request.papers.assign(end + 1, arguments.end());
    return request;
  }
  for (const std::string& argument : arguments) {
    (isOption(argument) ? request.options : request.papers).push_back(argument);
  }
  return request;
}

// The value of the option `name` among `options`, given as "name value" or "name=value"; empty
// where it is not given.
std::string valueOf(const std::vector<std::string>& options, const std::string& name) {
  std::string value;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i] == name && i + 1 < options.size()) {
      value = options[i + 1];
    } else if (options[i].rfind(name + "=", 0) == 0) {
      value = options[i].substr(name.size() + 1);
    }
  }
  return value;
}

// The format the options ask for, as mathpaper-print reads them: --format, else the end of the
// -o name, else the page. Only the words of the dialog and the message boxes depend on it,
// never what is written.
Format formatAsked(const std::vector<std::string>& options) {
  const std::optional<Format> named = formatNamed(valueOf(options, "--format"));
  if (named) {
    return *named;
  }
  std::string output = valueOf(options, "--output");
  if (output.empty()) {
    output = valueOf(options, "-o");
  }
  return formatOfFile(std::filesystem::u8path(output)).value_or(Format::kHtml);
}

// The title of the dialog that asks for the papers of a document of `format`.
std::string dialogTitle(Format format) {
  switch (format) {
    case Format::kDocx:
      return "选择要生成 Word 文档的试卷（可选多份）";
    case Format::kPdf:
      return "选择要生成 PDF 的试卷（可选多份）";
    case Format::kHtml:
      break;
  }
  return "选择要打印的试卷（可选多份）";
}

// What a failure of a run that was to make a document of `format` begins with.
std::string failureHeading(Format format) {
  return format == Format::kHtml ? "没有打印：\n" : "没有生成 " + nounOf(format) + "：\n";
}

// What to do without the PDF, for a teacher at the Start menu rather than a command line.
const char* const kPdfInsteadOnDesktop =
    "改用开始菜单“数学试卷”中的“打印试卷和答案”，网页在浏览器中打开后按 Ctrl+P，"
    "打印机选“另存为 PDF”";

// `message` with the command line's way round a PDF that was not made told as the Start menu's.
std::string forTheDesktop(std::string message) {
  const std::string commandLine = kPdfInstead;
  const std::string desktop = kPdfInsteadOnDesktop;
  for (std::size_t at = message.find(commandLine); at != std::string::npos;
       at = message.find(commandLine, at + desktop.size())) {
    message.replace(at, commandLine.size(), desktop);
  }
  return message;
}

// What mathpaper-print wrote to its standard error, without its name, which means nothing to
// a teacher who never typed it.
std::string messageOf(const std::string& err) {
  const std::string name = "mathpaper-print: ";
  std::string message;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    message += (line.rfind(name, 0) == 0 ? line.substr(name.size()) : line) + "\n";
  }
  return message;
}

// The desktop as the launcher hands it to mathpaper-print: everything goes to `desktop` but
// the opening of the page, which is only noted, so that the launcher opens the page itself once
// the run is over and tells in one message what came of the run and of the opening.
class OpeningAfterwards : public platform::Desktop {
 public:
  explicit OpeningAfterwards(platform::Desktop& desktop) : desktop_(desktop) {}

  std::vector<fs::path> choosePapers(const fs::path& folder, const std::string& title) override {
    return desktop_.choosePapers(folder, title);
  }
  void showError(const std::string& title, const std::string& message) override {
    desktop_.showError(title, message);
  }
  void showNote(const std::string& title, const std::string& message) override {
    desktop_.showNote(title, message);
  }
  platform::Opening openPage(const fs::path& page) override {
    page_ = page;
    return {};
  }

  // The page that mathpaper-print asked to open; empty when it asked for none.
  const fs::path& page() const { return page_; }

 private:
  platform::Desktop& desktop_;
  fs::path page_;
};

// `lines`, one a line.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string launcherTitle(Format format) {
  return format == Format::kHtml ? "数学试卷打印" : "数学试卷生成 " + nounOf(format);
}

int runLauncher(const std::vector<std::string>& arguments, const fs::path& startFolder,
                platform::Desktop& desktop) {
  Request request = split(arguments);
  const Format format = formatAsked(request.options);
  const std::string title = launcherTitle(format);
  if (request.papers.empty()) {
    for (const fs::path& chosen : desktop.choosePapers(startFolder, dialogTitle(format))) {
      request.papers.push_back(chosen.u8string());
    }
    if (request.papers.empty()) {
      return kPrintDone;  // the teacher changed their mind
    }
  }
  std::vector<std::string> command = request.options;
  command.emplace_back("--open");
  command.emplace_back("--");
  command.insert(command.end(), request.papers.begin(), request.papers.end());
  std::ostringstream out;
  std::ostringstream err;
  OpeningAfterwards deferred(desktop);
  const int status = runPrintCommand(command, out, err, false, deferred);
  if (status != kPrintDone) {
    desktop.showError(title, failureHeading(format) + forTheDesktop(messageOf(err.str())));
    return status;
  }
  if (deferred.page().empty()) {
    return status;  // nothing written, as for --version
  }
  // Answers that could not be decided, and entries of a folder skipped, told with the page.
  const std::string notes = err.str().empty() ? "" : "请留意：\n" + messageOf(err.str());
  const platform::Opening opening = desktop.openPage(deferred.page());
  // The document's own kind, should an option have named it otherwise than the launcher read.
  const Format written = formatOfFile(deferred.page()).value_or(format);
  if (!opening.opened()) {
    desktop.showError(title, joined(notOpenedLines(deferred.page(), written, opening)) +
                                 (notes.empty() ? "" : "\n" + notes));
    return kPrintFault;
  }
  if (!notes.empty()) {
    desktop.showNote(title, nounOf(written) + "已写好并打开。" + notes);
  }
  return kPrintDone;
}

}  // namespace print
