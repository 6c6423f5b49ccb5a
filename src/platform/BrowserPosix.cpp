#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Browser.h"

namespace platform {
namespace {

// Whether `path` is a regular file that this user may run.
bool runnable(const std::filesystem::path& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> pdfBrowserNames() {
  return {"chromium", "google-chrome", "microsoft-edge"};
}

std::filesystem::path findPdfBrowser() {
  const char* const variable = std::getenv("PATH");
  const std::string path = variable != nullptr ? variable : "";
  for (const std::string& name : pdfBrowserNames()) {
    for (std::size_t start = 0; start <= path.size();) {
      const auto colon = path.find(':', start);
      const std::string folder = path.substr(start, colon - start);
      // An empty entry is the working directory, where no browser of the machine is.
      if (!folder.empty() && runnable(std::filesystem::path(folder) / name)) {
        return std::filesystem::path(folder) / name;
      }
      if (colon == std::string::npos) {
        break;
      }
      start = colon + 1;
    }
  }
  return {};
}

std::vector<std::string> browserSystemArguments() {
  if (geteuid() == 0) {
    return {"--no-sandbox"};
  }
  return {};
}

}  // namespace platform
