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
  app.set_version_flag("--version", std::string("mathpaper-print ") + MATHPAPER_VERSION);
  // Errors begin with the program's name, as the other messages do.
  app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
    return "mathpaper-print: " + CLI::FailureMessage::simple(failed, e);
  });
}

int print(Command& command, std::ostream& out) {
  const std::vector<fs::path> files = paperFiles(command.papers);
  std::vector<Paper> papers;
  std::transform(files.begin(), files.end(), std::back_inserter(papers), Paper::read);
  fs::path output = command.output;
  if (output.empty()) {
    output = papers.front().path();
    output.replace_extension(".html");
  }
  command.sheet.sheets = !command.keyOnly;
  command.sheet.keys = command.answers || command.keyOnly;
  command.sheet.schoolSigns = !command.ascii;
  command.sheet.level = levelNamed(command.level);
  writeWholeFile(output, renderSheets(papers, command.sheet), command.force);
  out << output.string() << "\n";
  return kPrintDone;
}

}  // namespace

int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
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
    return print(command, out);
  } catch (const std::exception& e) {
    err << "mathpaper-print: " << e.what() << std::endl;
  }
  return kPrintFault;
}
