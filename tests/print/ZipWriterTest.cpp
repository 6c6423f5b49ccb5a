// The zip container of a Word document, read by real readers: unzip -t and Python's zipfile,
// which check each entry's CRC-32 against its inflated bytes; the CRCs are also checked against
// the test's own CRC-32, from the polynomial, not zlib's.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "PrintTestSupport.h"
#include "gtest/gtest.h"
#include "sheets/ByteSink.h"
#include "sheets/ZipWriter.h"

namespace {

using print::sheets::ByteSink;
using print::sheets::StringSink;
using print::sheets::ZipWriter;
using print_test::ProcessOutcome;
using print_test::ScratchTree;

// CRC-32 as zip defines it, bit by bit: the reflected polynomial EDB88320.
std::uint32_t crc32Of(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ ((crc & 1U) != 0 ? 0xEDB88320U : 0U);
    }
  }
  return ~crc;
}

// The entries of the test's archive, in order, and whether each is written as it is made.
struct Entry {
  std::string name;
  std::string content;
  bool streamed;
};

std::vector<Entry> entries() {
  // A part of several blocks, not all alike, written in pieces of odd sizes.
  std::string document;
  for (int i = 0; document.size() < 300000; ++i) {
    document += "<w:p><w:r><w:t>" + std::to_string(i * 7919 % 1000003) + " 题</w:t></w:r></w:p>";
  }
  return {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>", false},
          {"empty.xml", "", false},
          {"word/document.xml", document, true},
          {"word/styles.xml", "<w:styles/>", false}};
}

std::string archiveOf(const std::vector<Entry>& all) {
  std::string bytes;
  StringSink sink(bytes);
  ZipWriter zip(sink);
  for (const Entry& entry : all) {
    if (!entry.streamed) {
      zip.add(entry.name, entry.content);
      continue;
    }
    ByteSink& part = zip.open(entry.name);
    for (std::size_t at = 0, piece = 1; at < entry.content.size();
         at += piece, piece = piece * 3 + 1) {
      part.write(std::string_view(entry.content).substr(at, piece));
    }
  }
  zip.finish();
  return bytes;
}

TEST(ZipWriterTest, WritesTheSameBytesForTheSameEntries) {
  const std::string first = archiveOf(entries());
  EXPECT_EQ(archiveOf(entries()), first);
  // Smaller than its parts: deflated.
  EXPECT_LT(first.size(), entries()[2].content.size() / 2);
}

TEST(ZipWriterTest, MakesAnArchiveThatUnzipTests) {
  if (test_support::findOnPath("unzip").empty()) {
    GTEST_SKIP() << "unzip is missing (Debian package unzip)";
  }
  const ScratchTree dir = print_test::scratch();
  print_test::writeFile(dir / "a.zip", archiveOf(entries()));
  const ProcessOutcome tested = print_test::run(dir, {"unzip", "-t", "a.zip"});
  EXPECT_EQ(tested.status, 0) << tested.output << tested.errors;
  EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;
  for (const Entry& entry : entries()) {
    EXPECT_NE(tested.output.find("testing: " + entry.name), std::string::npos) << tested.output;
  }
}

TEST(ZipWriterTest, MakesAnArchiveThatPythonReadsEntryByEntry) {
  if (test_support::findOnPath("python3").empty()) {
    GTEST_SKIP() << "python3 is missing (Debian package python3)";
  }
  const ScratchTree dir = print_test::scratch();
  print_test::writeFile(dir / "a.zip", archiveOf(entries()));
  // For each entry: its name, CRC, size, method, whether its sizes follow it, its time; then
  // what testzip, which inflates every entry and checks its CRC, finds wrong.
  const ProcessOutcome read = print_test::run(
      dir, {"python3", "-c",
            "import zipfile\n"
            "with zipfile.ZipFile('a.zip') as z:\n"
            "    for i in z.infolist():\n"
            "        data = z.read(i)\n"
            "        print(i.filename, '%08x' % i.CRC, len(data), i.file_size, i.compress_type,\n"
            "              i.flag_bits & 8, '-'.join(map(str, i.date_time)))\n"
            "    print('bad:', z.testzip())\n"});
  ASSERT_EQ(read.status, 0) << read.errors;
  // The test's CRC-32 gives the standard check value.
  ASSERT_EQ(crc32Of("123456789"), 0xCBF43926U);
  std::string expected;
  for (const Entry& entry : entries()) {
    std::array<char, 9> crc{};
    std::snprintf(crc.data(), crc.size(), "%08x", static_cast<unsigned>(crc32Of(entry.content)));
    const std::string size = std::to_string(entry.content.size());
    // Deflated (8), at the earliest time a zip holds.
    expected.append(entry.name).append(" ").append(crc.data()).append(" ").append(size);
    expected.append(" ").append(size).append(" 8 ").append(entry.streamed ? "8" : "0");
    expected.append(" 1980-1-1-0-0-0\n");
  }
  EXPECT_EQ(read.output, expected + "bad: None\n");
}

}  // namespace
