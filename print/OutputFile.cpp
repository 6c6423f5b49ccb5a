#include "OutputFile.h"

#include <system_error>
#include <utility>

#include "platform/NewFile.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;
using platform::Status;
using platform::WriteStep;

[[noreturn]] void failExisting(const fs::path& path, Status reason) {
  throw OutputError(path.string() + ": 已存在，加 --force 才会替换", std::move(reason));
}

[[noreturn]] void fail(const fs::path& path, const platform::WriteResult& result) {
  if (result.status.kind() == Status::Kind::kTaken) {
    failExisting(path, result.status);
  }
  const char* const what =
      result.failed == WriteStep::kCreate ? "无法在它的目录里建文件" : "写入失败";
  throw OutputError(path.string() + ": " + what + "：" + result.status.message(), result.status);
}

}  // namespace

void writeWholeFile(const fs::path& path, const std::string& content, bool replace) {
  std::error_code ec;
  if (!replace && fs::exists(fs::symlink_status(path, ec))) {
    // The common case, told before anything is written.
    failExisting(path, Status(Status::Kind::kTaken, 0, ""));
  }
  platform::NewFileOptions page;
  page.directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  page.stem = path.filename();
  page.replace = replace;
  // Hidden, and never a name the page itself may take.
  page.temporaryStem = ".";
  page.temporaryStem += path.filename();
  const platform::WriteResult written =
      platform::writeNewFile(platform::Env::real(), page, content);
  if (!written.ok()) {
    fail(path, written);
  }
}
