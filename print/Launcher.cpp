#include "Launcher.h"

#include <algorithm>
#include <sstream>

#include "PrintCommand.h"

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
  const int status = runPrintCommand(command, out, err, false, desktop);
  if (status != kPrintDone) {
    desktop.showError(kLauncherTitle, "没有打印：\n" + messageOf(err.str()));
  } else if (!err.str().empty()) {
    // Answers that could not be decided, after the page with all the others has opened.
    desktop.showNote(kLauncherTitle, "已打印并打开。请留意：\n" + messageOf(err.str()));
  }
  return status;
}
