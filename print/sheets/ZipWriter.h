#ifndef MATHPAPER_PRINT_SHEETS_ZIPWRITER_H_
#define MATHPAPER_PRINT_SHEETS_ZIPWRITER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/ByteSink.h"

namespace print::sheets {

// A zip archive, the container of an Office Open XML document, written into a sink as it is
// made. Every entry is deflated by zlib at one level with a fixed time stamp, so that the same
// entries give the same bytes wherever the same zlib runs. An entry known whole is written with
// its sizes and checksum ahead of it; one written as it is made (open()) has them in a data
// descriptor after it, so that it never has to be held in memory. No archive reaches 4 GiB:
// past that it throws std::length_error, as its entries' sizes would no longer fit.
class ZipWriter {
 public:
  // Writes into `sink`, which must outlive the writer.
  explicit ZipWriter(ByteSink& sink);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Adds the entry `name` holding `content`.
  void add(const std::string& name, std::string_view content);

  // Starts the entry `name`: what the returned sink takes is its content, until the next entry
  // or finish(). The sink belongs to the writer.
  ByteSink& open(const std::string& name);

  // Ends the open entry, if any, and the archive with its directory. Call once, last.
  void finish();

 private:
  class Counted;
  class Deflating;
  struct Entry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t compressedBytes = 0;
    std::uint64_t bytes = 0;
    std::uint64_t offset = 0;
    bool described = false;  // sizes and checksum in a data descriptor after the data
  };

  void closeEntry();

  std::unique_ptr<Counted> out_;
  std::unique_ptr<Deflating> open_;
  std::vector<Entry> entries_;
};

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_ZIPWRITER_H_
