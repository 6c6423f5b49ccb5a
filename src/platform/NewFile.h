#ifndef MATHPAPER_PLATFORM_NEWFILE_H_
#define MATHPAPER_PLATFORM_NEWFILE_H_

// The one way this system makes a file that lasts: written whole into a temporary beside it,
// synced, put under its name without replacing anything there, and the directory synced, so
// that the name never shows a part of a file and a file reported written survives a power cut.

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/Env.h"
#include "platform/Status.h"

namespace platform {

// Which names a new file may take in its directory.
enum class Naming {
  kExact,     // stem + extension, nothing else
  kNextFree,  // the first free of stem + extension, stem_2 + extension, stem_3 + extension...
};

// What writeNewFile is to make.
struct NewFileOptions {
  // The directory the file goes into, which must exist (makeDirectories makes it).
  std::filesystem::path directory;
  // The file's name is `stem`, with a number as `naming` says, then `extension` (".txt").
  std::filesystem::path stem;
  std::filesystem::path extension;
  Naming naming = Naming::kExact;
  // With kExact only: a file at the name is replaced by the new one (a directory never is).
  bool replace = false;
  // The temporary beside the file is named this stem, numbered as kNextFree, with ".tmp"; empty
  // for `stem`. None of those names may be one the file itself may take.
  std::filesystem::path temporaryStem;
};

// The step at which a durable write failed.
enum class WriteStep {
  kDone,           // nothing failed
  kMakeDirectory,  // a directory could not be made
  kCreate,         // no file could be created in the directory
  kWrite,          // writing, syncing or naming the file, or syncing a directory, failed
};

// How makeDirectories or writeNewFile came out.
struct WriteResult {
  WriteStep failedStep = WriteStep::kDone;  // the step that failed; kDone when none did
  Status status;                            // the system's reason when a step failed
  std::filesystem::path path;               // after a write, the name the file took

  bool ok() const { return failedStep == WriteStep::kDone; }
};

// Makes the directory `dir` and every missing parent. Each directory that receives a new one
// is synced, so that what is synced into the new one later survives a power cut with it; a new
// directory whose entry could not be synced is removed again (kWrite), so that the next call
// tries anew.
WriteResult makeDirectories(Env& env, const std::filesystem::path& dir);

// Writes `bytes` as a new file as `options` say and returns once the file and its name are on
// the device. Without `replace` no file is ever replaced, also not one that appears meanwhile:
// kTaken in the status where a kExact name is in use. Where the file system can neither link
// nor rename without replacing (exFAT, FAT, many network shares), the file is written under its
// name directly, still created exclusively. A directory sync that fails is a failed write, where
// the file system can sync a directory at all; the new file is then removed again, except with
// `replace`, where the earlier file may be gone already. On any failure no temporary file is
// left behind.
WriteResult writeNewFile(Env& env, const NewFileOptions& options, std::string_view bytes);

// What writes the bytes of a new file into `file`, open for writing, as they are made, so that a
// file of any size needs no more memory than its maker does. Returns the first failure, which
// ends the write. It is called once for the temporary and, where the file system cannot put a
// temporary under a name (see writeNewFile), once more for the file under its name, and must
// write the same bytes both times.
using FileFiller = std::function<Status(WritableFile& file)>;

// Writes a new file as writeNewFile does, with the bytes that `fill` writes. A failure of `fill`
// is a failed write (kWrite, its status), after which no file of it is left.
WriteResult writeNewFile(Env& env, const NewFileOptions& options, const FileFiller& fill);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_NEWFILE_H_
