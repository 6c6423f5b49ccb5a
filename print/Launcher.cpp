#include "Launcher.h"

#include <algorithm>
#include <sstream>

#include "PrintCommand.h"

namespace print {

using sheets::Format;
using sheets::formatOfFile;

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

  std::vector<fs::path> choosePapers(const fs::path& folder) override {
    return desktop_.choosePapers(folder);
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

int runLauncher(const std::vector<std::string>& arguments, const fs::path& startFolder,
                platform::Desktop& desktop) {
  Request request = split(arguments);
  if (request.papers.empty()) {
    for (const fs::path& chosen : desktop.choosePapers(startFolder)) {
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
    desktop.showError(kLauncherTitle, "没有打印：\n" + messageOf(err.str()));
    return status;
  }
  if (deferred.page().empty()) {
    return status;  // nothing written, as for --version
  }
  // Answers that could not be decided, and entries of a folder skipped, told with the page.
  const std::string notes = err.str().empty() ? "" : "请留意：\n" + messageOf(err.str());
  const platform::Opening opening = desktop.openPage(deferred.page());
  if (!opening.opened()) {
    const Format format = formatOfFile(deferred.page()).value_or(Format::kHtml);
    desktop.showError(kLauncherTitle, joined(notOpenedLines(deferred.page(), format, opening)) +
                                          (notes.empty() ? "" : "\n" + notes));
    return kPrintFault;
  }
  if (!notes.empty()) {
    desktop.showNote(kLauncherTitle, "已打印并打开。" + notes);
  }
  return kPrintDone;
}

}  // namespace print
