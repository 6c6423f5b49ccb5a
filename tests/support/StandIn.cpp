// A program for the tests to start, built for the system under test.
//   stand_in exit N        ends with status N
//   stand_in sleep MS      sleeps MS milliseconds, then ends with 0
//   stand_in record A...   notes each argument, UTF-8, one a line, in stand-in-arguments.txt of
//                          its working directory, and ends with 0
//   stand_in ARGUMENTS...  a browser printing a page to PDF, for mathpaper-print: notes its
//                          arguments as `record` does, copies the page of its file: URL to
//                          stand-in-page.html beside them, and writes kPdf at the path of its
//                          --print-to-pdf=; with MATHPAPER_STAND_IN=fail it prints nothing and
//                          ends with 3, with MATHPAPER_STAND_IN=sleep it sleeps ten minutes.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CommandLine.h"

namespace {

namespace fs = std::filesystem;

// What the stand-in prints: a PDF of one empty A4 page.
const char* const kPdf =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

bool record(const std::vector<std::string>& arguments) {
  std::ofstream out("stand-in-arguments.txt", std::ios::binary | std::ios::app);
  for (const std::string& argument : arguments) {
    out << argument << "\n";
  }
  return static_cast<bool>(out.flush());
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

int browse(const std::vector<std::string>& arguments) {
  if (!record(arguments)) {
    return 2;
  }
  const char* const mode = std::getenv("MATHPAPER_STAND_IN");
  const std::string how = mode != nullptr ? mode : "";
  if (how == "fail") {
    return 3;
  }
  if (how == "sleep") {
    std::this_thread::sleep_for(std::chrono::minutes(10));
  }
  const std::string pdfOption = "--print-to-pdf=";
  for (const std::string& argument : arguments) {
    std::error_code ec;
    if (argument.rfind("file://", 0) == 0) {
      fs::copy_file(fileOf(argument), "stand-in-page.html", fs::copy_options::overwrite_existing,
                    ec);
    }
    if (argument.rfind(pdfOption, 0) == 0) {
      std::ofstream pdf(fs::u8path(argument.substr(pdfOption.size())), std::ios::binary);
      pdf << kPdf;
      if (!pdf.flush()) {
        return 4;
      }
    }
  }
  return 0;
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
  if (!arguments.empty() && arguments[0] == "record") {
    return record({arguments.begin() + 1, arguments.end()}) ? 0 : 2;
  }
  return browse(arguments);
}
