#include "OutputFile.h"

#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "messages/Reasons.h"
#include "platform/Env.h"
#include "platform/Interrupt.h"
#include "platform/NewFile.h"

namespace print {

using messages::reasonText;
using sheets::ByteSink;
using sheets::FileSink;
using sheets::SinkFailure;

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
      result.failedStep == WriteStep::kCreate ? "无法在它的目录里建文件" : "写入失败";
  throw OutputError(path.string() + ": " + what + "：" + reasonText(result.status), result.status);
}

// The real system, except that every file this write creates is removed when the program is
// interrupted before the file is under its name: the temporary, or on a file system without
// links the page written directly under its name. Each step that makes or moves a file and the
// arming or disarming that goes with it happen while interruptions are held, so none falls
// between them.
class RemovingOnInterrupt : public platform::EnvWrapper {
 public:
  RemovingOnInterrupt() : EnvWrapper(platform::Env::real()) {}

  Status createNewFile(const fs::path& path,
                       std::unique_ptr<platform::WritableFile>& file) override {
    const platform::InterruptsHeld held;
    Status created = EnvWrapper::createNewFile(path, file);
    if (created.ok() && removal_.arm(path)) {
      armed_ = path;
    }
    return created;
  }

  Status publish(const fs::path& from, const fs::path& to) override {
    const platform::InterruptsHeld held;
    Status published = EnvWrapper::publish(from, to);
    if (published.ok()) {
      disarmFor(from);
    }
    return published;
  }

  Status replaceFile(const fs::path& from, const fs::path& to) override {
    const platform::InterruptsHeld held;
    Status replaced = EnvWrapper::replaceFile(from, to);
    if (replaced.ok()) {
      disarmFor(from);
    }
    return replaced;
  }

  Status removeFile(const fs::path& path) override {
    const platform::InterruptsHeld held;
    Status removed = EnvWrapper::removeFile(path);
    disarmFor(path);
    return removed;
  }

  // The page is complete under its name: nothing is removed any more.
  void finished() {
    const platform::InterruptsHeld held;
    removal_.disarm();
    armed_.clear();
  }

 private:
  void disarmFor(const fs::path& path) {
    if (!armed_.empty() && path == armed_) {
      removal_.disarm();
      armed_.clear();
    }
  }

  platform::RemovalOnInterrupt removal_;
  fs::path armed_;
};

// The stems of this program's temporaries, which the durable write numbers as it numbers a
// name taken (<stem>.tmp, <stem>_2.tmp...).
const char* const kTemporaryStem = ".mathpaper-print";
const char* const kOtherTemporaryStem = ".mathpaper-page";
// A temporary this old was left by a run that was killed (SIGKILL, a power cut): no run takes a
// day to write one document.
constexpr auto kStaleAfter = std::chrono::hours(24);

// The temporary's stem: short, so that a page name of the longest length the system takes
// still leaves room for it, hidden, and never the page's own name.
fs::path temporaryStemFor(const fs::path& page) {
  const std::string stem = kTemporaryStem;
  return page.filename().string().rfind(stem, 0) == 0 ? fs::path(kOtherTemporaryStem)
                                                      : fs::path(stem);
}

// Whether `stem` is `own`, or `own` then _ and a number from 2 without a leading zero, as the
// durable write numbers a name.
bool isNumbered(const std::string& stem, const std::string& own) {
  if (stem == own) {
    return true;
  }
  const std::string number = stem.rfind(own + "_", 0) == 0 ? stem.substr(own.size() + 1) : "";
  return !number.empty() && number[0] != '0' &&
         number.find_first_not_of("0123456789") == std::string::npos && number != "1";
}

// Whether `name` is one that this program gives its temporaries: a stem of its own, numbered,
// then ".tmp".
bool isTemporaryName(const std::string& name) {
  const std::string suffix = ".tmp";
  if (name.size() <= suffix.size() ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string stem = name.substr(0, name.size() - suffix.size());
  return isNumbered(stem, kTemporaryStem) || isNumbered(stem, kOtherTemporaryStem);
}

// Removes the temporaries of this program's in `directory` that a run which never finished left
// there a day or more ago: regular files under its own names only, whatever else lies there.
// Nothing is said of one that cannot be removed; the write goes on all the same.
void removeStaleTemporaries(const fs::path& directory) {
  std::error_code ec;
  fs::directory_iterator entries(directory, ec);
  const auto staleBefore = fs::file_time_type::clock::now() - kStaleAfter;
  for (const fs::directory_iterator end; !ec && entries != end; entries.increment(ec)) {
    const fs::directory_entry& entry = *entries;
    std::error_code statEc;
    if (!isTemporaryName(entry.path().filename().string()) ||
        !fs::is_regular_file(entry.symlink_status(statEc))) {
      continue;
    }
    const fs::file_time_type written = fs::last_write_time(entry.path(), statEc);
    if (!statEc && written < staleBefore) {
      fs::remove(entry.path(), statEc);
    }
  }
}

// `make` as the filler of a new file: the document goes into the file through a FileSink. What
// `make` throws is kept, for the caller to throw once the write has cleaned up after itself.
class Filler {
 public:
  explicit Filler(const DocumentMaker& make) : make_(make) {}

  platform::Status operator()(platform::WritableFile& file) {
    try {
      FileSink sink(file);
      make_(sink);
      sink.flush();
      return {};
    } catch (const SinkFailure& failure) {
      return failure.reason();
    } catch (...) {
      thrown_ = std::current_exception();
      return {Status::Kind::kOther, 0, "the document was not made"};
    }
  }

  // Throws what `make` threw, if it did.
  void rethrow() const {
    if (thrown_) {
      std::rethrow_exception(thrown_);
    }
  }

 private:
  const DocumentMaker& make_;
  std::exception_ptr thrown_;
};

// Writes a new file as `options` say with the document of `make`; throws OutputError naming
// `path`, or what `make` threw.
platform::WriteResult writeDocument(const fs::path& path, const platform::NewFileOptions& options,
                                    const DocumentMaker& make) {
  Filler filler(make);
  RemovingOnInterrupt env;
  platform::WriteResult written = platform::writeNewFile(
      env, options, [&filler](platform::WritableFile& file) { return filler(file); });
  env.finished();
  if (!written.ok()) {
    filler.rethrow();
    fail(path, written);
  }
  return written;
}

DocumentMaker writing(const std::string& content) {
  return [&content](ByteSink& sink) { sink.write(content); };
}

}  // namespace

void checkWritable(const fs::path& path, bool replace) {
  std::error_code ec;
  if (!replace && fs::exists(fs::symlink_status(path, ec))) {
    failExisting(path, Status(Status::Kind::kTaken, 0, ""));
  }
}

void writeWholeFile(const fs::path& path, const DocumentMaker& make, bool replace) {
  // The common case, told before anything is written.
  checkWritable(path, replace);
  platform::NewFileOptions page;
  page.directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  removeStaleTemporaries(page.directory);
  page.stem = path.filename();
  page.replace = replace;
  page.temporaryStem = temporaryStemFor(path);
  writeDocument(path, page, make);
}

void writeWholeFile(const fs::path& path, const std::string& content, bool replace) {
  writeWholeFile(path, writing(content), replace);
}

fs::path writeUnderFreeName(const fs::path& path, const DocumentMaker& make) {
  platform::NewFileOptions page;
  page.directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  page.stem = path.stem();
  page.extension = path.extension();
  page.naming = platform::Naming::kNextFree;
  page.temporaryStem = temporaryStemFor(path);
  removeStaleTemporaries(page.directory);
  const platform::WriteResult written = writeDocument(path, page, make);
  fs::path taken = path;  // spelt as the caller spelt it
  taken.replace_filename(written.path.filename());
  return taken;
}

}  // namespace print
