#include "platform/NewFile.h"

#include <memory>
#include <string>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The one policy for a directory's sync: a failure is a failure of the write, except where the
// file system cannot sync a directory at all.
bool synced(const Status& status) {
  return status.ok() || status.kind() == Status::Kind::kUnsupported;
}

// The names a file may take in a directory: stem + extension, then, when numbered,
// stem_2 + extension, stem_3 + extension and so on.
class Names {
 public:
  // Tests the names through `env`, which must outlive the object.
  Names(Env& env, fs::path directory, fs::path stem, fs::path extension, Naming naming)
      : env_(env),
        directory_(std::move(directory)),
        stem_(std::move(stem)),
        extension_(std::move(extension)),
        naming_(naming) {}

  bool numbered() const { return naming_ == Naming::kNextFree; }

  // The n-th name, from 1.
  fs::path at(int n) const {
    fs::path name = stem_;
    if (n > 1) {
      name += "_" + std::to_string(n);
    }
    name += extension_;
    return directory_ / name;
  }

  // The first number from `from` on whose name is free; `from` itself when not numbered. The
  // names this system takes run without gaps, so doubling the step and then halving the
  // interval finds it with a logarithmic number of tests, which keeps many files of one stem
  // cheap. Where files were removed from the middle of a run it may find a later free name,
  // never a taken one.
  int firstFree(int from) const {
    if (!numbered() || !taken(at(from))) {
      return from;
    }
    int low = from;  // taken
    int high = from + 1;
    while (taken(at(high))) {
      low = high;
      high = from + 2 * (high - from);
    }
    while (high - low > 1) {  // low is taken, high is free
      const int middle = low + (high - low) / 2;
      (taken(at(middle)) ? low : high) = middle;
    }
    return high;
  }

 private:
  // True when anything, even a dangling symbolic link, stands at `path`. A name the system
  // cannot tell about counts as free: creating the file there then says why it cannot be.
  bool taken(const fs::path& path) const {
    fs::file_type type = fs::file_type::none;
    return env_.fileType(path, Env::Links::kNotFollowed, type).ok() &&
           type != fs::file_type::not_found;
  }

  Env& env_;
  fs::path directory_;
  fs::path stem_;
  fs::path extension_;
  Naming naming_;
};

// Writes `bytes` into `file`, makes them last on the device and closes it. The first failure
// of the three; the file is closed either way.
Status fillAndClose(WritableFile& file, std::string_view bytes) {
  Status written = file.append(bytes);
  if (written.ok()) {
    written = file.sync();
  }
  const Status closed = file.close();
  return written.ok() ? closed : written;
}

// Creates the first free of `names` exclusively, writes `bytes` into it and syncs it. kCreate
// when no file could be created; kWrite when the writing failed, after which the file has been
// removed again.
WriteResult createAndFill(Env& env, const Names& names, std::string_view bytes) {
  // After a name turned out taken (by another process since the test) the search goes on
  // past it, so that it ends even where the test cannot see what stands there.
  for (int n = 1;; ++n) {
    n = names.firstFree(n);
    WriteResult result;
    result.path = names.at(n);
    std::unique_ptr<WritableFile> file;
    result.status = env.createNewFile(result.path, file);
    if (result.status.kind() == Status::Kind::kTaken && names.numbered()) {
      continue;
    }
    if (!result.status.ok()) {
      result.failedStep = WriteStep::kCreate;
      return result;
    }
    result.status = fillAndClose(*file, bytes);
    if (!result.status.ok()) {
      env.removeFile(result.path);
      result.failedStep = WriteStep::kWrite;
    }
    return result;
  }
}

// Moves the written file at `temporary` to the first free of `names`, never replacing a file,
// and sets `path` to that name. The temporary is left where it is on a failure.
Status publishAt(Env& env, const fs::path& temporary, const Names& names, fs::path& path) {
  for (int n = 1;; ++n) {  // past a name taken since the test, as in createAndFill
    n = names.firstFree(n);
    path = names.at(n);
    Status published = env.publish(temporary, path);
    if (published.kind() != Status::Kind::kTaken || !names.numbered()) {
      return published;
    }
  }
}

// True when a directory, or a link to one, stands at `dir`.
bool isDirectory(Env& env, const fs::path& dir) {
  fs::file_type type = fs::file_type::none;
  return env.fileType(dir, Env::Links::kFollowed, type).ok() && type == fs::file_type::directory;
}

WriteResult failedAt(WriteStep step, Status status) {
  WriteResult result;
  result.failedStep = step;
  result.status = std::move(status);
  return result;
}

// Puts the written temporary under its name as `options` say; on a failure the temporary is
// gone and the result tells why.
WriteResult putInPlace(Env& env, const NewFileOptions& options, const fs::path& temporary,
                       std::string_view bytes) {
  const Names names(env, options.directory, options.stem, options.extension, options.naming);
  WriteResult result;
  if (options.replace && !names.numbered()) {
    result.path = names.at(1);
    result.status = env.replaceFile(temporary, result.path);
  } else {
    result.status = publishAt(env, temporary, names, result.path);
  }
  if (result.status.ok()) {
    return result;
  }
  env.removeFile(temporary);
  if (result.status.kind() != Status::Kind::kUnsupported) {
    result.failedStep = WriteStep::kWrite;
    return result;
  }
  // exFAT, FAT and many network shares: the file is written under its name directly, which is
  // still created exclusively, so no other file is ever replaced.
  result = createAndFill(env, names, bytes);
  if (!result.ok()) {
    result.failedStep = WriteStep::kWrite;
  }
  return result;
}

}  // namespace

WriteResult makeDirectories(Env& env, const fs::path& dir) {
  if (dir.empty() || isDirectory(env, dir)) {
    return {};
  }
  const fs::path parent = dir.parent_path();
  WriteResult above = makeDirectories(env, parent);
  if (!above.ok()) {
    return above;
  }
  Status made = env.makeDirectory(dir);
  if (!made.ok()) {
    // A directory there now was made by another process since the test.
    return made.kind() == Status::Kind::kTaken && isDirectory(env, dir)
               ? WriteResult()
               : failedAt(WriteStep::kMakeDirectory, std::move(made));
  }
  Status parentSynced = env.syncDirectory(parent.empty() ? fs::path(".") : parent);
  if (!synced(parentSynced)) {
    env.removeDirectory(dir);
    return failedAt(WriteStep::kWrite, std::move(parentSynced));
  }
  return {};
}

WriteResult writeNewFile(Env& env, const NewFileOptions& options, std::string_view bytes) {
  const fs::path temporaryStem =
      options.temporaryStem.empty() ? options.stem : options.temporaryStem;
  const Names temporaries(env, options.directory, temporaryStem, ".tmp", Naming::kNextFree);
  WriteResult staged = createAndFill(env, temporaries, bytes);
  if (!staged.ok()) {
    return staged;
  }
  WriteResult result = putInPlace(env, options, staged.path, bytes);
  if (!result.ok()) {
    return result;
  }
  // The file is reported written only once its name, too, is on the device.
  Status directorySynced = env.syncDirectory(options.directory);
  if (synced(directorySynced)) {
    return result;
  }
  if (!options.replace) {
    env.removeFile(result.path);
  }
  return failedAt(WriteStep::kWrite, std::move(directorySynced));
}

}  // namespace platform
