#include "PrintCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>

#include "OutputFile.h"
#include "Paper.h"
#include "SheetWriter.h"

#ifndef MATHPAPER_VERSION
#define MATHPAPER_VERSION "unknown"
#endif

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
  app.description(
      "Turns mathpaper paper files into one printable HTML page per paper (A4), with an answer "
      "key if asked. Open the page in a browser and print it.");
  app.add_option("papers", command.papers, "paper files, or directories of .txt papers")
      ->required();
  app.add_option("-o,--output", command.output,
                 "the HTML file to write (default: the first paper's name with .html)");
  app.add_flag("--answers", command.answers, "add each paper's answer key on a page of its own");
  app.add_flag("--key-only", command.keyOnly, "print only the answer keys")
      ->excludes(app.get_option("--answers"));
  app.add_option("--title", command.sheet.title, "the title line instead of <level>数学试卷");
  app.add_option("--level", command.level, "the level for the title instead of the one found")
      ->check(CLI::IsMember({"小学", "初中", "高中"}));
  app.add_flag("--ascii", command.ascii, "keep * and / instead of × and ÷");
  app.add_flag("--force", command.force, "replace the output file if it exists");
  app.add_flag("--open", command.open,
               "open the page in the default browser; an existing page is kept and the next free "
               "name (<name>_2.html, ...) taken")
      ->excludes(app.get_option("--force"));
  app.set_version_flag("--version", std::string("mathpaper-print ") + MATHPAPER_VERSION);
  // Errors begin with the program's name, as the other messages do.
  app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
    return "mathpaper-print: " + CLI::FailureMessage::simple(failed, e);
  });
}

// Writes `page` at `path`, or where something stands there, at the first free of <stem>_2.html,
// <stem>_3.html... beside it, as the papers are numbered; never replaces a file, also not one
// that appears meanwhile. Returns the name taken.
fs::path writeUnderFreeName(const fs::path& path, const std::string& page) {
  for (int n = 1;; ++n) {
    fs::path candidate = path;
    if (n > 1) {
      candidate.replace_filename(fs::u8path(path.stem().u8string() + "_" + std::to_string(n) +
                                            path.extension().u8string()));
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status(candidate, ec))) {
      continue;
    }
    try {
      writeWholeFile(candidate, page, false);
      return candidate;
    } catch (const OutputError&) {
      if (!fs::exists(fs::symlink_status(candidate, ec))) {
        throw;  // not taken by someone else meanwhile, so a real failure
      }
    }
  }
}

int print(Command& command, std::ostream& out, std::ostream& err, platform::Desktop& desktop) {
  const std::vector<fs::path> files = paperFiles(command.papers);
  std::vector<Paper> papers;
  std::transform(files.begin(), files.end(), std::back_inserter(papers), Paper::read);
  // The arguments are UTF-8 on every system; a plain conversion would read them in the ANSI
  // code page on Windows.
  fs::path output = fs::u8path(command.output);
  if (output.empty()) {
    output = papers.front().path();
    output.replace_extension(".html");
  }
  command.sheet.sheets = !command.keyOnly;
  command.sheet.keys = command.answers || command.keyOnly;
  command.sheet.schoolSigns = !command.ascii;
  command.sheet.level = levelNamed(command.level);
  const std::string page = renderSheets(papers, command.sheet);
  if (command.open) {
    output = writeUnderFreeName(output, page);
  } else {
    writeWholeFile(output, page, command.force);
  }
  out << output.string() << "\n";
  if (command.open) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(output, ec);
    const std::string refused = desktop.openPage(ec ? output : absolute);
    if (!refused.empty()) {
      err << "mathpaper-print: " << output.string() << ": 已写好，但没有在浏览器中打开：" << refused
          << std::endl;
      return kPrintFault;
    }
  }
  return kPrintDone;
}

}  // namespace

int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
  return runPrintCommand(arguments, out, err, platform::Desktop::real());
}

int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    platform::Desktop& desktop) {
  try {
    CLI::App app("mathpaper-print", "mathpaper-print");
    Command command;
    describe(app, command);
    try {
      // CLI11 takes a vector of arguments last one first.
      app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& e) {
      return app.exit(e, out, err) == 0 ? kPrintDone : kPrintUsage;
    }
    return print(command, out, err, desktop);
  } catch (const std::exception& e) {
    err << "mathpaper-print: " << e.what() << std::endl;
  }
  return kPrintFault;
}
