#ifndef MATHPAPER_PRINT_OUTPUTFILE_H_
#define MATHPAPER_PRINT_OUTPUTFILE_H_

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Status.h"
#include "sheets/ByteSink.h"

namespace print {

// An output file that could not be written, or was not replaced; what() names it and says why,
// in the system's words where the system refused.
class OutputError : public std::runtime_error {
 public:
  // `reason` is the system's, or success where this program refused on its own.
  explicit OutputError(const std::string& what, platform::Status reason = {})
      : std::runtime_error(what), reason_(std::move(reason)) {}

  // The system's reason: its kind (kTaken for a file that was kept), error number and text.
  const platform::Status& reason() const { return reason_; }

 private:
  platform::Status reason_;
};

// What writes a document into the sink it is given, as it lays the document out, so that no
// document is ever held whole in memory. It may throw (a paper that cannot be read, a failure of
// the sink), which ends the write with nothing published and is thrown on to the caller. Where
// the file system cannot put a temporary under a name (exFAT, FAT) it is called a second time,
// for the file under its name, and must write the same bytes again.
using DocumentMaker = std::function<void(sheets::ByteSink& sink)>;

// Writes the document that `make` writes to `path` as a whole and durably: the name never shows
// a part of it, and once this returns, the file and its name are on the device. Without
// `replace` a file that exists at `path` is kept, also one that appears there while this runs.
// The temporary it is written into is removed on a failure and when the program is interrupted.
// Throws OutputError, or what `make` threw, leaving no temporary file behind. The temporaries of
// this program's that a run which was killed (SIGKILL, a power cut) left in the directory a day
// or more ago are removed first; nothing else there is touched.
void writeWholeFile(const std::filesystem::path& path, const DocumentMaker& make, bool replace);
// The same for a document held whole in `content`.
void writeWholeFile(const std::filesystem::path& path, const std::string& content, bool replace);

// Throws the OutputError of writeWholeFile for a file at `path` that it would keep, so that a
// long work can be spared before it begins.
void checkWritable(const std::filesystem::path& path, bool replace);

// Writes the document as writeWholeFile does, without replacing, at `path` or, where something
// stands there, at the first free of <stem>_2<extension>, <stem>_3<extension>... beside it, as
// the papers are numbered. Returns the name taken; throws as writeWholeFile does.
std::filesystem::path writeUnderFreeName(const std::filesystem::path& path,
                                         const DocumentMaker& make);

}  // namespace print

#endif  // MATHPAPER_PRINT_OUTPUTFILE_H_
