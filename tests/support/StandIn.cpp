// A program for the tests to start, built for the system under test.
//   stand_in exit N        ends with status N
//   stand_in sleep MS      sleeps MS milliseconds, then ends with 0
//   stand_in record A...   notes each argument, UTF-8, one a line, in stand-in-arguments.txt of
//                          its working directory, and ends with 0
//   stand_in hang          notes its process id on a line of stand-in-pids.txt there, ignores a
//                          request to terminate and sleeps ten minutes
//   stand_in ARGUMENTS...  a browser printing a page to PDF, for mathpaper-print: notes its
//                          arguments as `record` does, leaves a folder stand-in-browser in the
//                          temporary folder, copies the page of its file: URL to
//                          stand-in-page.html beside them, and writes at the path of its
//                          --print-to-pdf= a whole PDF of as many pages as the page has sheets
//                          and keys (PdfFixture.h). MATHPAPER_STAND_IN changes what it does:
//                            fail        prints nothing and ends with 3
//                            sleep       sleeps ten minutes first
//                            short       prints the first half of the PDF
//                            header      prints only the PDF's first line
//                            extra-page  prints a page more
//                            pad:N       prints the PDF with a comment of N bytes in it
//                            fifo        makes a FIFO where the PDF goes
//                            zero        makes a link to /dev/zero where the PDF goes
//                            stubborn    does what `hang` does, and starts `hang` first
//                          A mode followed by @N (short@2) is its N-th run's alone, counted by
//                          the runs noted in stand-in-arguments.txt; the others print whole.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PdfFixture.h"
#include "StandInSystem.h"
#include "platform/CommandLine.h"

namespace {

namespace fs = std::filesystem;

bool record(const std::vector<std::string>& arguments) {
  std::ofstream out("stand-in-arguments.txt", std::ios::binary | std::ios::app);
  for (const std::string& argument : arguments) {
    out << argument << "\n";
  }
  return static_cast<bool>(out.flush());
}

// How many runs of a browser stand-in-arguments.txt notes: one --print-to-pdf= each.
std::size_t runsRecorded() {
  std::ifstream in("stand-in-arguments.txt", std::ios::binary);
  std::size_t runs = 0;
  for (std::string line; std::getline(in, line);) {
    runs += line.rfind("--print-to-pdf=", 0) == 0 ? 1 : 0;
  }
  return runs;
}

// The file that a file: URL names: the URL's path percent-decoded, without the slash before a
// drive letter.
fs::path fileOf(const std::string& url) {
  std::string path;
  for (std::size_t i = 7; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size()) {
      path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += url[i];
    }
  }
  if (path.size() > 2 && path[0] == '/' && path[2] == ':') {
    path.erase(0, 1);
  }
  return fs::u8path(path);
}

// The number of pages that the HTML page at `page` prints: one for each sheet and each key.
std::size_t pagesOf(const fs::path& page) {
  std::ifstream in(page, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t pages = 0;
  for (auto at = text.find("<section class=\"page"); at != std::string::npos;
       at = text.find("<section class=\"page", at + 1)) {
    ++pages;
  }
  return pages;
}

bool recordProcess() {
  std::ofstream out("stand-in-pids.txt", std::ios::binary | std::ios::app);
  out << stand_in::processId() << "\n";
  return static_cast<bool>(out.flush());
}

int hang() {
  stand_in::ignoreTermination();
  if (!recordProcess()) {
    return 2;
  }
  std::this_thread::sleep_for(std::chrono::minutes(10));
  return 0;
}

// Writes at `pdf` what the mode `how` prints for a page of `pages` pages; false when it could
// not.
bool printTo(const fs::path& pdf, const std::string& how, std::size_t pages) {
  if (how == "fifo") {
    return stand_in::makeFifo(pdf);
  }
  if (how == "zero") {
    std::error_code ec;
    fs::create_symlink("/dev/zero", pdf, ec);
    return !ec;
  }
  test_support::PdfShape shape;
  shape.pages = how == "extra-page" ? pages + 1 : pages;
  if (how.rfind("pad:", 0) == 0) {
    shape.padding = std::stoull(how.substr(4));
  }
  std::string printed = test_support::pdfOf(shape);
  if (how == "short") {
    printed.resize(printed.size() / 2);
  } else if (how == "header") {
    printed = "%PDF-1.4\n";
  }
  std::ofstream out(pdf, std::ios::binary);
  out << printed;
  return static_cast<bool>(out.flush());
}

int browse(const std::vector<std::string>& arguments) {
  if (!record(arguments)) {
    return 2;
  }
  // A folder of its own in the temporary folder, left there as Chromium leaves its own.
  std::error_code left;
  fs::create_directory(fs::temp_directory_path(left) / "stand-in-browser", left);
  const char* const mode = std::getenv("MATHPAPER_STAND_IN");
  std::string how = mode != nullptr ? mode : "";
  const auto run = how.find('@');
  if (run != std::string::npos) {
    how = runsRecorded() == std::stoul(how.substr(run + 1)) ? how.substr(0, run) : "";
  }
  if (how == "fail") {
    return 3;
  }
  if (how == "sleep") {
    std::this_thread::sleep_for(std::chrono::minutes(10));
  }
  if (how == "stubborn") {
    return stand_in::startAgain("hang") ? hang() : 5;
  }
  const std::string pdfOption = "--print-to-pdf=";
  std::size_t pages = 0;
  for (const std::string& argument : arguments) {
    if (argument.rfind("file://", 0) == 0) {
      std::error_code ec;
      fs::copy_file(fileOf(argument), "stand-in-page.html", fs::copy_options::overwrite_existing,
                    ec);
      pages = pagesOf(fileOf(argument));
    }
  }
  const bool printed =
      std::all_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
        return argument.rfind(pdfOption, 0) != 0 ||
               printTo(fs::u8path(argument.substr(pdfOption.size())), how, pages);
      });
  return printed ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
  if (arguments.size() == 2 && arguments[0] == "exit") {
    return std::stoi(arguments[1]);
  }
  if (arguments.size() == 2 && arguments[0] == "sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arguments[1])));
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "hang") {
    return hang();
  }
  if (!arguments.empty() && arguments[0] == "record") {
    return record({arguments.begin() + 1, arguments.end()}) ? 0 : 2;
  }
  return browse(arguments);
}
