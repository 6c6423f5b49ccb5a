#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;
using platform::Env;
using platform::FileResult;
using platform::WritableFile;

std::string described(const fs::path& path, const std::string& what) {
  return path.string() + ": " + what;
}

[[noreturn]] void failWithErrno(const fs::path& path, const std::string& what) {
  throw OutputError(described(path, what + "：" + std::strerror(errno)));
}

[[noreturn]] void failWith(const fs::path& path, const std::string& what,
                           const std::error_code& ec) {
  throw OutputError(described(path, what + "：" + ec.message()));
}

// Moves `from` to `to`, replacing what is there. Through std::filesystem, so that a Windows
// name reaches the system as it is, without a narrow copy in the ANSI code page.
std::error_code renameReplacing(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec;
}

[[noreturn]] void failExisting(const fs::path& path) {
  throw OutputError(described(path, "已存在，加 --force 才会替换"));
}

fs::path directoryOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The temporary file beside the output, removed again unless it has been moved to its name. It
// is created exclusively, under the first free name, so two runs never share one.
class TemporaryFile {
 public:
  TemporaryFile(Env& env, const fs::path& beside) : env_(env) {
    const std::string stem = "." + beside.filename().string() + ".";
    for (int n = 1;; ++n) {
      path_ = directoryOf(beside) / (stem + std::to_string(n) + ".tmp");
      const FileResult created = env_.createNewFile(path_, file_);
      if (created == FileResult::kDone) {
        return;
      }
      if (created != FileResult::kTaken) {
        failWithErrno(beside, "无法在它的目录里建临时文件");
      }
    }
  }

  ~TemporaryFile() {
    file_.reset();
    if (!moved_) {
      env_.removeFile(path_);
    }
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Writes, syncs and closes.
  void fill(const std::string& content, const fs::path& shownAs) {
    if (!file_->append(content) || !file_->sync()) {
      failWithErrno(shownAs, "写入失败");
    }
    const bool closed = file_->close();
    file_.reset();
    if (!closed) {
      failWithErrno(shownAs, "写入失败");
    }
  }

  const fs::path& path() const { return path_; }
  void markMoved() { moved_ = true; }

 private:
  Env& env_;
  fs::path path_;
  std::unique_ptr<WritableFile> file_;
  bool moved_ = false;
};

// Where the file system can neither link nor rename without replacing (FAT, exFAT): claim the
// name with an exclusive create, then put the file over that empty claim.
void claimAndRename(Env& env, const TemporaryFile& temporary, const fs::path& path) {
  std::unique_ptr<WritableFile> claim;
  const FileResult claimed = env.createNewFile(path, claim);
  if (claimed == FileResult::kTaken) {
    failExisting(path);
  }
  if (claimed != FileResult::kDone) {
    failWithErrno(path, "无法创建");
  }
  claim->close();
  claim.reset();
  if (const std::error_code ec = renameReplacing(temporary.path(), path)) {
    env.removeFile(path);
    failWith(path, "无法改名到位", ec);
  }
}

// Moves the temporary file to `path` unless something is there; the test and the move are one
// step of the file system, so nothing that appears meanwhile is replaced.
void moveWithoutReplacing(Env& env, TemporaryFile& temporary, const fs::path& path) {
  switch (env.publish(temporary.path(), path)) {
    case FileResult::kDone:
      temporary.markMoved();
      return;
    case FileResult::kTaken:
      failExisting(path);
    case FileResult::kFailed:
      failWithErrno(path, "无法改名到位");
    case FileResult::kUnsupported:
      break;
  }
  claimAndRename(env, temporary, path);
  temporary.markMoved();
}

}  // namespace

void writeWholeFile(const fs::path& path, const std::string& content, bool replace) {
  Env& env = Env::real();
  std::error_code ec;
  if (!replace && fs::exists(fs::symlink_status(path, ec))) {
    failExisting(path);  // the common case, told before anything is written
  }
  TemporaryFile temporary(env, path);
  temporary.fill(content, path);
  if (!replace) {
    moveWithoutReplacing(env, temporary, path);
  } else if (const std::error_code ec = renameReplacing(temporary.path(), path)) {
    failWith(path, "无法改名到位", ec);
  } else {
    temporary.markMoved();
  }
  env.syncDirectory(directoryOf(path));
}
