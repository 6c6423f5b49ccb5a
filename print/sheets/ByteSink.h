#ifndef MATHPAPER_PRINT_SHEETS_BYTESINK_H_
#define MATHPAPER_PRINT_SHEETS_BYTESINK_H_

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Env.h"
#include "platform/Status.h"
#include "platform/StreamWriteCheck.h"

namespace print::sheets {

// Where a writer puts the bytes of a document, in order, as it lays the document out, so that
// no document is ever held whole in memory.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Appends `bytes`. Throws SinkFailure when they cannot be kept.
  virtual void write(std::string_view bytes) = 0;
};

// Why a sink could not keep the bytes: the system's reason.
class SinkFailure {
 public:
  explicit SinkFailure(platform::Status reason) : reason_(std::move(reason)) {}

  const platform::Status& reason() const { return reason_; }

 private:
  platform::Status reason_;
};

// The bytes gathered in `text`, which must outlive the sink; for tests and benchmarks.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}

  void write(std::string_view bytes) override { text_.append(bytes); }

 private:
  std::string& text_;
};

// The bytes written to `file`, which must outlive the sink, in blocks of kBlockBytes, so that a
// document of any size costs one block of memory. Call flush() before the file is synced.
class FileSink : public ByteSink {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

  explicit FileSink(platform::WritableFile& file) : file_(file) { block_.reserve(kBlockBytes); }

  void write(std::string_view bytes) override;
  // Writes what the block holds. Throws SinkFailure.
  void flush();

 private:
  platform::WritableFile& file_;
  std::string block_;
};

// The bytes written to `stream`, which must outlive the sink, as they come: the standard
// output, whose stream holds them in its own buffer. Call flush() once the document is written.
class StreamSink : public ByteSink {
 public:
  explicit StreamSink(std::ostream& stream) : stream_(stream), check_(stream) {}

  void write(std::string_view bytes) override;
  // Flushes the stream. Throws SinkFailure, with the system's reason where it gave one, when
  // anything written did not reach it.
  void flush();

 private:
  std::ostream& stream_;
  const platform::StreamWriteCheck check_;
};

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_BYTESINK_H_
