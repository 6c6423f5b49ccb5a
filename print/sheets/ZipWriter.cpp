#include "sheets/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace print::sheets {

namespace {

// The zip format's own numbers (PKWARE's APPNOTE): record signatures, version 2.0 (deflate),
// the method and the flag of a data descriptor. Every entry has the earliest time a zip can
// hold, 1980-01-01 00:00, as a fixed time stamp.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDataDescriptor = 0x08074b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kDescribed = 1U << 3U;
constexpr std::uint16_t kTime = 0;
constexpr std::uint16_t kDate = (1U << 5U) | 1U;
// zlib's fastest level, a Word document of many papers costing little more time than the page:
// the same bytes on every system with the same zlib, a fifth of the page's size.
constexpr int kLevel = 1;

constexpr std::uint64_t kMostBytes = std::numeric_limits<std::uint32_t>::max();

// The little-endian fields of a zip record.
class Record {
 public:
  Record& u16(std::uint64_t value) { return put(value, 2); }
  Record& u32(std::uint64_t value) {
    if (value > kMostBytes) {
      throw std::length_error("Word 文档超过 4 GiB，太大：请分几次打印这些试卷");
    }
    return put(value, 4);
  }
  Record& text(const std::string& text) {
    bytes_ += text;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  Record& put(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
      bytes_ += static_cast<char>((value >> (8 * i)) & 0xFFU);
    }
    return *this;
  }

  std::string bytes_;
};

std::uint32_t crcOf(std::uint32_t crc, std::string_view bytes) {
  // zlib takes its lengths as uInt; blocks below that are summed one after the other.
  while (!bytes.empty()) {
    const auto part = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1U << 30U));
    crc =
        static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), part));
    bytes.remove_prefix(part);
  }
  return crc;
}

}  // namespace

// The archive's sink, counting what has gone through it: the offsets of the records.
class ZipWriter::Counted : public ByteSink {
 public:
  explicit Counted(ByteSink& sink) : sink_(sink) {}

  void write(std::string_view bytes) override {
    sink_.write(bytes);
    written_ += bytes.size();
  }
  std::uint64_t written() const { return written_; }

 private:
  ByteSink& sink_;
  std::uint64_t written_ = 0;
};

// An entry's content deflated on its way into `out` (raw deflate, as zip keeps it), with its
// checksum and sizes counted.
class ZipWriter::Deflating : public ByteSink {
 public:
  explicit Deflating(ByteSink& out) : out_(out) {
    if (deflateInit2(&stream_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  ~Deflating() override { deflateEnd(&stream_); }
  Deflating(const Deflating&) = delete;
  Deflating& operator=(const Deflating&) = delete;

  void write(std::string_view bytes) override {
    crc_ = crcOf(crc_, bytes);
    bytes_ += bytes.size();
    while (!bytes.empty()) {
      const auto part = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1U << 30U));
      // zlib reads the input without changing it, through a pointer that is not const.
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
      stream_.avail_in = part;
      run(Z_NO_FLUSH);
      bytes.remove_prefix(part);
    }
  }

  // Writes what zlib still holds and ends the stream.
  void finish() { run(Z_FINISH); }

  std::uint32_t crc() const { return crc_; }
  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t compressedBytes() const { return compressed_; }

 private:
  void run(int flush) {
    std::array<Bytef, std::size_t{64} * 1024> block{};
    for (;;) {
      stream_.next_out = block.data();
      stream_.avail_out = static_cast<uInt>(block.size());
      const int done = deflate(&stream_, flush);
      const std::size_t made = block.size() - stream_.avail_out;
      if (made > 0) {
        out_.write(std::string_view(reinterpret_cast<const char*>(block.data()), made));
        compressed_ += made;
      }
      if (done == Z_STREAM_END || (flush == Z_NO_FLUSH && stream_.avail_out != 0)) {
        return;
      }
      if (done != Z_OK && done != Z_BUF_ERROR) {
        throw std::runtime_error("zlib could not deflate");
      }
    }
  }

  ByteSink& out_;
  z_stream stream_{};
  std::uint32_t crc_ = crcOf(0, {});
  std::uint64_t bytes_ = 0;
  std::uint64_t compressed_ = 0;
};

ZipWriter::ZipWriter(ByteSink& sink) : out_(std::make_unique<Counted>(sink)) {}

ZipWriter::~ZipWriter() = default;

namespace {

// The local header of an entry; sizes and checksum are zero where a descriptor follows.
std::string localHeader(const std::string& name, std::uint16_t flags, std::uint32_t crc,
                        std::uint64_t compressedBytes, std::uint64_t bytes) {
  Record header;
  header.u32(kLocalHeader).u16(kVersion).u16(flags).u16(kDeflated).u16(kTime).u16(kDate);
  header.u32(crc).u32(compressedBytes).u32(bytes).u16(name.size()).u16(0).text(name);
  return header.bytes();
}

}  // namespace

void ZipWriter::add(const std::string& name, std::string_view content) {
  closeEntry();
  std::string data;
  StringSink gathered(data);
  Deflating deflating(gathered);
  deflating.write(content);
  deflating.finish();
  Entry entry{
      name, deflating.crc(), deflating.compressedBytes(), deflating.bytes(), out_->written(),
      false};
  out_->write(localHeader(name, 0, entry.crc, entry.compressedBytes, entry.bytes));
  out_->write(data);
  entries_.push_back(std::move(entry));
}

ByteSink& ZipWriter::open(const std::string& name) {
  closeEntry();
  Entry entry;
  entry.name = name;
  entry.offset = out_->written();
  entry.described = true;
  out_->write(localHeader(name, kDescribed, 0, 0, 0));
  entries_.push_back(std::move(entry));
  open_ = std::make_unique<Deflating>(*out_);
  return *open_;
}

void ZipWriter::closeEntry() {
  if (!open_) {
    return;
  }
  open_->finish();
  Entry& entry = entries_.back();
  entry.crc = open_->crc();
  entry.compressedBytes = open_->compressedBytes();
  entry.bytes = open_->bytes();
  open_.reset();
  Record descriptor;
  descriptor.u32(kDataDescriptor).u32(entry.crc).u32(entry.compressedBytes).u32(entry.bytes);
  out_->write(descriptor.bytes());
}

void ZipWriter::finish() {
  closeEntry();
  const std::uint64_t start = out_->written();
  for (const Entry& entry : entries_) {
    Record central;
    central.u32(kCentralHeader).u16(kVersion).u16(kVersion);
    central.u16(entry.described ? kDescribed : 0).u16(kDeflated).u16(kTime).u16(kDate);
    central.u32(entry.crc).u32(entry.compressedBytes).u32(entry.bytes);
    central.u16(entry.name.size()).u16(0).u16(0).u16(0).u16(0).u32(0).u32(entry.offset);
    central.text(entry.name);
    out_->write(central.bytes());
  }
  Record end;
  end.u32(kEndOfDirectory).u16(0).u16(0).u16(entries_.size()).u16(entries_.size());
  end.u32(out_->written() - start).u32(start).u16(0);
  out_->write(end.bytes());
}

}  // namespace print::sheets
