/*
 * Passes a document's bytes on, to a file in blocks or straight to a stream, and reports a failed
 * write by throwing SinkFailure.
 */
#include "sheets/ByteSink.h"

namespace print::sheets {

void FileSink::write(std::string_view bytes) {
  // Held bytes go out first to keep the order: with 60 KiB held, 10 KiB more would pass 64 KiB.
  if (block_.size() + bytes.size() > kBlockBytes) {
    flush();
  }
  if (bytes.size() >= kBlockBytes) {
    const platform::Status written = file_.append(bytes);
    if (!written.ok()) {
      throw SinkFailure(written);
    }
    return;
  }
  block_.append(bytes);
}

void FileSink::flush() {
  if (block_.empty()) {
    return;
  }
  const platform::Status written = file_.append(block_);
  // Emptied even on failure, so that a later flush cannot append these bytes again.
  block_.clear();
  if (!written.ok()) {
    throw SinkFailure(written);
  }
}

void StreamSink::write(std::string_view bytes) {
  stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream_) {
    throw SinkFailure(check_.flush());
  }
}

void StreamSink::flush() {
  const platform::Status flushed = check_.flush();
  if (!flushed.ok()) {
    throw SinkFailure(flushed);
  }
}

}  // namespace print::sheets
