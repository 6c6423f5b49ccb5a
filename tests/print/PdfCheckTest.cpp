// The check of a printed PDF, on small PDFs laid out as a browser lays them out
// (PdfFixture.h), each broken in one place; and the reading of a file that must not be trusted.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PdfCheck.h"
#include "PdfFixture.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"
#include "platform/ReadableFile.h"

namespace {

namespace fs = std::filesystem;
using print::mostPdfBytes;
using print::pdfFault;
using print_test::writeFile;
using test_support::pdfOf;
using test_support::PdfShape;

// `text` with its first `from` replaced by `to`; unchanged when `from` is not in it.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The offset of the cross-reference table that `pdf`'s startxref gives.
std::size_t tableOffset(const std::string& pdf) {
  return std::stoul(pdf.substr(pdf.rfind("startxref") + 10));
}

// `pdf` with what its startxref gives replaced by `offset`.
std::string pointedAt(const std::string& pdf, const std::string& offset) {
  const auto line = pdf.rfind("startxref") + 10;
  return pdf.substr(0, line) + offset + "\n%%EOF\n";
}

// The fault of `pdf` as a file of `pages` expected pages.
std::string faultOf(const std::string& pdf, std::size_t pages) {
  const print_test::ScratchTree dir = print_test::scratch();
  writeFile(dir / "page.pdf", pdf);
  std::unique_ptr<platform::ReadableFile> file;
  fs::file_type type = fs::file_type::none;
  const platform::Status opened = platform::ReadableFile::open(dir / "page.pdf", file, type);
  if (!opened.ok()) {
    return "not opened: " + opened.message();
  }
  return pdfFault(*file, pages);
}

TEST(PdfCheckTest, TakesAWholePdfOfThePagesAskedForWhateverTheShapeOfItsPageTree) {
  for (const PdfShape& shape :
       {PdfShape{1, 8, 0}, PdfShape{3, 8, 0}, PdfShape{50, 3, 0}, PdfShape{200, 8, 10000}}) {
    EXPECT_EQ(faultOf(pdfOf(shape), shape.pages), "") << shape.pages << " pages";
  }
}

// A later part of the file (an update, /Prev) is read with the part before it, its entries first.
TEST(PdfCheckTest, FollowsTheTablesOfAnUpdatedFileNewestFirst) {
  std::string pdf = pdfOf({2, 8, 0});
  const std::size_t first = tableOffset(pdf);
  // Object 1 anew: the same catalog, at the end, in a table of its own.
  const std::size_t catalog = pdf.size();
  pdf += "1 0 obj\n<</Type /Catalog\n/Pages 2 0 R>>\nendobj\n";
  const std::size_t second = pdf.size();
  std::string entry = std::to_string(catalog);
  entry = std::string(10 - entry.size(), '0') + entry + " 00000 n \n";
  pdf += "xref\n1 1\n" + entry + "trailer\n<</Size 5\n/Root 1 0 R\n/Prev " + std::to_string(first) +
         ">>\nstartxref\n" + std::to_string(second) + "\n%%EOF\n";
  EXPECT_EQ(faultOf(pdf, 2), "");
  const std::string looping =
      replaced(pdf, "/Prev " + std::to_string(first), "/Prev " + std::to_string(second));
  EXPECT_NE(faultOf(looping, 2).find("/Prev 绕成了圈"), std::string::npos);
}

struct Broken {
  const char* what;
  std::function<std::string()> pdf;  // the file, two pages expected
  // cppcheck-suppress unusedStructMember ; read through GetParam()
  const char* fault;  // a part of what the check says
};

std::ostream& operator<<(std::ostream& out, const Broken& broken) {
  return out << broken.what;
}

class PdfFaultTest : public ::testing::TestWithParam<Broken> {};

TEST_P(PdfFaultTest, SaysWhatIsWrongWithAPdfThatIsNotWhole) {
  const std::string fault = faultOf(GetParam().pdf(), 2);
  EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << GetParam() << ": " << fault;
}

const std::string kWhole = pdfOf({2, 8, 0});

INSTANTIATE_TEST_SUITE_P(
    Faults, PdfFaultTest,
    ::testing::Values(
        Broken{"empty", [] { return std::string(); }, "文件是空的"},
        Broken{"not a PDF", [] { return "<!DOCTYPE html>\n" + kWhole; }, "开头不是 %PDF-"},
        Broken{"header only", [] { return std::string("%PDF-1.4\n"); }, "没有 %%EOF"},
        Broken{"cut short", [] { return kWhole.substr(0, kWhole.size() * 2 / 3); }, "没有 %%EOF"},
        Broken{"a byte short", [] { return kWhole.substr(0, kWhole.size() - 2); }, "没有 %%EOF"},
        Broken{"zeros after the end", [] { return kWhole + std::string(4096, '\0'); },
               "没有 %%EOF"},
        Broken{"no startxref", [] { return replaced(kWhole, "startxref", "startref"); },
               "没有 startxref"},
        Broken{"no offset", [] { return pointedAt(kWhole, ""); }, "没有交叉引用表的位置"},
        Broken{"offset past the end", [] { return pointedAt(kWhole, "99999"); }, "文件却只有"},
        Broken{"offset beside the table",
               [] { return pointedAt(kWhole, std::to_string(tableOffset(kWhole) + 1)); },
               "那里却没有表"},
        Broken{"a compressed table",
               [] { return pointedAt(kWhole, std::to_string(kWhole.find("2 0 obj"))); },
               "压缩的流"},
        Broken{"an entry broken", [] { return replaced(kWhole, " 00000 n \n", " 0000x n \n"); },
               "写坏了"},
        Broken{"an entry past the end",
               [] {
                 const std::string entry = kWhole.substr(kWhole.find(" 65535 f \n") + 10, 10);
                 return replaced(kWhole, entry + " 00000 n", "0099999999 00000 n");
               },
               "文件却只有"},
        Broken{"an entry pointing elsewhere",
               [] {
                 const std::string first = kWhole.substr(kWhole.find(" 65535 f \n") + 10, 10);
                 return replaced(kWhole, first + " 00000 n", "0000000009 00000 n");
               },
               "那里却不是它"},
        Broken{"more objects than the trailer's /Size",
               [] { return replaced(kWhole, "/Size 5", "/Size 4"); }, "却说只有 4 个对象"},
        Broken{"no catalog", [] { return replaced(kWhole, "/Root 1 0 R", "/Info 1 0 R"); },
               "没有文档目录"},
        Broken{"a catalog outside the table",
               [] { return replaced(kWhole, "/Root 1 0 R", "/Root 9 0 R"); }, "不在交叉引用表里"},
        Broken{"a catalog without pages",
               [] { return replaced(kWhole, "/Pages 2 0 R", "/Pagez 2 0 R"); }, "没有页树"},
        Broken{"a page less",
               [] {
                 return pdfOf({1, 8, 0});
               },
               "有 1 页，应该有 2 页"},
        Broken{"a page more",
               [] {
                 return pdfOf({3, 8, 0});
               },
               "比应有的 2 页多"},
        Broken{"a count that is wrong", [] { return replaced(kWhole, "/Count 2", "/Count 3"); },
               "/Count 和它的 2 页不符"},
        Broken{"a page twice", [] { return replaced(kWhole, "[3 0 R 4 0 R]", "[3 0 R 3 0 R]"); },
               "出现了两次"},
        Broken{"a tree that lists itself",
               [] { return replaced(kWhole, "[3 0 R 4 0 R]", "[3 0 R 2 0 R]"); }, "出现了两次"},
        Broken{"a kid that is no node",
               [] { return replaced(kWhole, "[3 0 R 4 0 R]", "[3 0 R 1 0 R]"); },
               "既不是页也不是页的目录"},
        Broken{"a string that never ends",
               [] { return replaced(kWhole, "/Type /Catalog", "/Title (never "); }, "没有结束"}),
    [](const ::testing::TestParamInfo<Broken>& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) {
        name += c == ' ' || c == '\'' || c == '/' ? '_' : c;
      }
      return name;
    });

TEST(PdfCheckTest, BoundsThePdfBySizeFromItsPages) {
  EXPECT_LT(mostPdfBytes(1), mostPdfBytes(2));
  // 10,000 papers with their keys printed to about 420 MB here.
  EXPECT_GT(mostPdfBytes(20000), std::uint64_t{420} * 1000 * 1000 * 2);
  EXPECT_LT(mostPdfBytes(2), std::uint64_t{1} << 30U);
  const std::string padded = pdfOf({2, 8, static_cast<std::size_t>(mostPdfBytes(2))});
  EXPECT_NE(faultOf(padded, 2).find("2 页的 PDF 至多"), std::string::npos);
}

// The fixture is a PDF to a real reader too.
TEST(PdfCheckTest, TheFixtureIsAPdfThatPopplerReads) {
  if (test_support::findOnPath("pdfinfo").empty()) {
    GTEST_SKIP() << "pdfinfo is not installed (Debian package poppler-utils)";
  }
  const print_test::ScratchTree dir = print_test::scratch();
  writeFile(dir / "tree.pdf", pdfOf({50, 3, 0}));
  const auto info = print_test::run(dir, {"pdfinfo", "tree.pdf"});
  EXPECT_EQ(info.status, 0) << info.errors;
  EXPECT_NE(info.output.find("Pages:           50\n"), std::string::npos) << info.output;
  EXPECT_EQ(info.errors, "");
}

// What stands at a name is told, and only a regular file is opened, without waiting for a FIFO.
TEST(ReadableFileTest, OpensOnlyARegularFileAndNeverWaitsForAFifo) {
  const print_test::ScratchTree dir = print_test::scratch();
  writeFile(dir / "file", "0123456789");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero");
  fs::create_directory(dir / "folder");
  struct Row {
    std::string name;
    fs::file_type type;
  };
  for (const Row& row :
       {Row{"fifo", fs::file_type::fifo}, Row{"zero", fs::file_type::character},
        Row{"folder", fs::file_type::directory}, Row{"missing", fs::file_type::not_found}}) {
    // On a thread, so that an open that waits shows as a failure rather than a hang.
    auto opening = std::async(std::launch::async, [&dir, &row] {
      std::unique_ptr<platform::ReadableFile> file;
      fs::file_type type = fs::file_type::none;
      const platform::Status status = platform::ReadableFile::open(dir / row.name, file, type);
      return !status.ok() && !file && type == row.type;
    });
    ASSERT_EQ(opening.wait_for(std::chrono::seconds(10)), std::future_status::ready) << row.name;
    EXPECT_TRUE(opening.get()) << row.name;
  }
  std::unique_ptr<platform::ReadableFile> file;
  fs::file_type type = fs::file_type::none;
  ASSERT_TRUE(platform::ReadableFile::open(dir / "file", file, type).ok());
  EXPECT_EQ(type, fs::file_type::regular);
  EXPECT_EQ(file->size(), 10U);
  std::string bytes = "left over";
  ASSERT_TRUE(file->readAt(7, 10, bytes).ok());
  EXPECT_EQ(bytes, "789");
  ASSERT_TRUE(file->readAt(20, 4, bytes).ok());
  EXPECT_EQ(bytes, "");
}

}  // namespace
