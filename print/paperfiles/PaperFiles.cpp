#include "paperfiles/PaperFiles.h"

#include <algorithm>
#include <cstddef>
#include <system_error>

#include "messages/Reasons.h"
#include "paperfiles/NameOrder.h"
#include "paperfiles/Paper.h"

namespace print::paperfiles {

namespace {

namespace fs = std::filesystem;

// Why the directory entry `path` is no paper to print, or empty when it is one.
std::string skipReason(const fs::path& path) {
  std::error_code ec;
  const fs::file_status target = fs::status(path, ec);
  if (ec) {
    std::error_code linkError;
    const bool link = fs::is_symlink(fs::symlink_status(path, linkError));
    return (link ? "链接打不开：" : "无法打开：") + messages::reasonText(ec);
  }
  if (target.type() != fs::file_type::regular) {
    return notAPaper(target.type());
  }
  return {};
}

// Adds the papers of `directory`, listed through `env`, to `files` in the order of their names
// as a person reads them.
void addPapersIn(const fs::path& directory, PaperFiles& files, std::vector<std::string>& skipped,
                 platform::Env& env) {
  const std::size_t first = files.size();
  const platform::Status listed = env.listDirectory(directory, [&](const fs::path& entry) {
    if (entry.extension() != ".txt") {
      return;
    }
    const std::string reason = skipReason(entry);
    if (reason.empty()) {
      files.add(entry);
    } else {
      skipped.push_back("跳过 " + entry.string() + "：" + reason);
    }
  });
  if (!listed.ok()) {
    throw PaperError(directory, "无法列出目录：" + messages::reasonText(listed));
  }
  if (files.size() == first) {
    throw PaperError(directory, "目录里没有 .txt 试卷");
  }
  files.sortFrom(first);
}

}  // namespace

void PaperFiles::sortFrom(std::size_t first) {
  std::sort(paths_.begin() + static_cast<std::ptrdiff_t>(first), paths_.end(), readsBefore);
}

PaperFiles paperFiles(const std::vector<std::string>& arguments, std::vector<std::string>& skipped,
                      platform::Env& env) {
  PaperFiles files;
  for (const std::string& argument : arguments) {
    const fs::path path = fs::u8path(argument);  // UTF-8 on every system
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
      files.add(path);
      continue;
    }
    addPapersIn(path, files, skipped, env);
  }
  return files;
}

}  // namespace print::paperfiles
