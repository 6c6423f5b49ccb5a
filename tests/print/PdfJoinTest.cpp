// The join of PDFs printed in parts, on small PDFs laid out as a browser lays them out
// (PdfFixture.h): read back whole by the check and by real readers (pdfinfo, qpdf), the tags
// read through qpdf, and every part written otherwise than a browser writes refused.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PdfCheck.h"
#include "PdfFixture.h"
#include "PdfJoin.h"
#include "PdfSyntax.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"
#include "platform/ReadableFile.h"

namespace {

namespace fs = std::filesystem;
using print::PdfJoin;
using print_test::writeFile;
using test_support::pdfOf;
using test_support::PdfShape;

bool onPath(const std::string& tool) {
  return !test_support::findOnPath(tool).empty();
}

std::unique_ptr<platform::ReadableFile> opened(const fs::path& path) {
  std::unique_ptr<platform::ReadableFile> file;
  fs::file_type type = fs::file_type::none;
  const platform::Status status = platform::ReadableFile::open(path, file, type);
  if (!status.ok()) {
    throw std::runtime_error(path.string() + ": " + status.message());
  }
  return file;
}

// What joining some parts gave: the joined PDF, written at `dir`/joined.pdf, and its pages; or
// why the join refused.
struct Joined {
  std::string pdf;
  std::size_t pages = 0;
  std::string fault;
};

Joined join(const print_test::ScratchTree& dir, const std::vector<std::string>& parts) {
  Joined joined;
  std::string entries;
  print::sheets::StringSink out(joined.pdf);
  print::sheets::StringSink entriesOut(entries);
  PdfJoin join(out, entriesOut);
  try {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const fs::path part = dir / ("part" + std::to_string(i) + ".pdf");
      writeFile(part, parts[i]);
      join.add(*opened(part));
    }
    writeFile(dir / "entries", entries);
    join.finish(*opened(dir / "entries"));
  } catch (const print::pdf::Fault& fault) {
    joined.fault = fault.what();
  }
  joined.pages = join.pages();
  writeFile(dir / "joined.pdf", joined.pdf);
  return joined;
}

// The fault that the check finds in the joined PDF of `pages` pages; empty for none.
std::string checked(const print_test::ScratchTree& dir, std::size_t pages) {
  return print::pdfFault(*opened(dir / "joined.pdf"), pages);
}

// A stream whose data holds what would end it, or the dictionary before it, if the join looked
// for its end rather than counting its length: copied byte for byte all the same, here with its
// length in an object of its own, the object after it.
const std::string kData = std::string("endstream\n>> endobj (\0\xff", 23) + "\r\n%%EOF";

std::vector<std::string> streamObjects(std::size_t first) {
  return {"<</Length " + std::to_string(first + 1) + " 0 R>>\nstream\n" + kData + "\nendstream",
          std::to_string(kData.size())};
}

TEST(PdfJoinTest, JoinsThePartsPagesInOrderIntoOnePdfThatReadersReadWhole) {
  const print_test::ScratchTree dir = print_test::scratch();
  PdfShape second{5, 2, 0, 600};  // a tree of three levels
  second.objects = streamObjects(test_support::firstExtraObject(second));
  const Joined joined = join(dir, {pdfOf({2, 8, 0, 500}), pdfOf(second), pdfOf({1, 8, 3000, 700})});
  ASSERT_EQ(joined.fault, "");
  EXPECT_EQ(joined.pages, 8U);
  EXPECT_EQ(checked(dir, 8), "");
  EXPECT_NE(joined.pdf.find("stream\n" + kData + "\nendstream"), std::string::npos);
  if (!onPath("pdfinfo")) {
    GTEST_SKIP() << "pdfinfo is not installed (Debian package poppler-utils)";
  }
  const auto info = print_test::run(dir, {"pdfinfo", "-f", "1", "-l", "8", "joined.pdf"});
  EXPECT_EQ(info.errors, "");
  for (const char* line : {"    1 size:  500", "    2 size:  501", "    3 size:  600",
                           "    7 size:  604", "    8 size:  700"}) {
    EXPECT_NE(info.output.find(std::string("Page") + line + " x 842.88 pts"), std::string::npos)
        << line << "\n"
        << info.output;
  }
  if (!onPath("qpdf")) {
    GTEST_SKIP() << "qpdf is not installed (Debian package qpdf)";
  }
  const auto qpdf = print_test::run(dir, {"qpdf", "--check", "joined.pdf"});
  EXPECT_EQ(qpdf.status, 0) << qpdf.output << qpdf.errors;
}

// Tagged parts: each page's key of the parent tree is moved past the parts before it, and the
// structure tree's root holds every part's document element.
TEST(PdfJoinTest, JoinsTheStructureTreesOfTaggedParts) {
  if (!onPath("qpdf") || !onPath("python3")) {
    GTEST_SKIP() << "qpdf and python3 read the tags (Debian packages qpdf, python3)";
  }
  const print_test::ScratchTree dir = print_test::scratch();
  PdfShape tagged{2, 8, 0};
  tagged.tagged = true;
  PdfShape larger{3, 2, 0};
  larger.tagged = true;
  const Joined joined = join(dir, {pdfOf(tagged), pdfOf(larger), pdfOf(tagged)});
  ASSERT_EQ(joined.fault, "");
  EXPECT_EQ(checked(dir, 7), "");
  const auto tags = print_test::run(dir, {READ_PDF_TAGS_SCRIPT, "joined.pdf"});
  EXPECT_EQ(tags.status, 0) << tags.output << tags.errors;
  EXPECT_EQ(tags.output, "pages 7, keys 7, elements 7\n");
  EXPECT_EQ(joined.pdf.find("/StructParents 7"), std::string::npos);
  EXPECT_NE(joined.pdf.find("/StructParents 6"), std::string::npos);
}

// A part that the join would have to guess at is refused, and what it is said.
struct Unjoinable {
  const char* what;
  // cppcheck-suppress unusedStructMember ; read through GetParam()
  std::vector<std::string> parts;
  // cppcheck-suppress unusedStructMember ; read through GetParam()
  const char* fault;  // a part of what the join says
};

std::ostream& operator<<(std::ostream& out, const Unjoinable& unjoinable) {
  return out << unjoinable.what;
}

class PdfJoinRefusalTest : public ::testing::TestWithParam<Unjoinable> {};

TEST_P(PdfJoinRefusalTest, RefusesAPartItWouldHaveToGuessAt) {
  const print_test::ScratchTree dir = print_test::scratch();
  const Joined joined = join(dir, GetParam().parts);
  EXPECT_NE(joined.fault.find(GetParam().fault), std::string::npos)
      << GetParam() << ": " << joined.fault;
}

// A part of two pages, as `change` changes it.
std::string partWith(void (*change)(PdfShape& shape)) {
  PdfShape shape{2, 8, 0};
  change(shape);
  return pdfOf(shape);
}

// A part of two pages with the object `object` after its own.
std::string partWithObject(const std::string& object) {
  PdfShape shape{2, 8, 0};
  shape.objects = {object};
  return pdfOf(shape);
}

// The PDF `shape` updated once: its catalog written anew after it, in a table of its own.
std::string updated(const PdfShape& shape) {
  std::string pdf = pdfOf(shape);
  const std::string first = pdf.substr(pdf.rfind("startxref") + 10);
  const std::size_t catalog = pdf.size();
  pdf += "1 0 obj\n<</Type /Catalog\n/Pages 2 0 R>>\nendobj\n";
  const std::size_t table = pdf.size();
  std::string entry = std::to_string(catalog);
  entry = std::string(10 - entry.size(), '0') + entry + " 00000 n \n";
  pdf += "xref\n1 1\n" + entry + "trailer\n<</Size 5\n/Root 1 0 R\n/Prev " +
         std::to_string(std::stoul(first)) + ">>\nstartxref\n" + std::to_string(table) +
         "\n%%EOF\n";
  return pdf;
}

const std::string kPart = pdfOf({2, 8, 0});

INSTANTIATE_TEST_SUITE_P(
    Parts, PdfJoinRefusalTest,
    ::testing::Values(
        Unjoinable{"an object stream",
                   {kPart, partWithObject("<</Type /ObjStm\n/N 0\n/First 0\n/Length 0>>\n"
                                          "stream\n\nendstream")},
                   "对象流（/Type /ObjStm）"},
        Unjoinable{"an update", {kPart, updated({2, 8, 0})}, "PDF 更新过"},
        Unjoinable{"an encryption",
                   {partWith([](PdfShape& shape) { shape.trailer = "\n/Encrypt 2 0 R"; })},
                   "/Encrypt"},
        Unjoinable{"an outline",
                   {kPart, partWith([](PdfShape& shape) { shape.catalog = "\n/Outlines 2 0 R"; })},
                   "/Outlines"},
        Unjoinable{"a reference to no object",
                   {partWithObject("<</Type /Annot\n/Parent 99 0 R>>")},
                   "PDF 里没有的对象 99 0"},
        Unjoinable{"a reference of another generation",
                   {partWithObject("<</Type /Annot\n/Parent 2 1 R>>")},
                   "PDF 里没有的对象 2 1"},
        Unjoinable{"a stream longer than its length",
                   {partWithObject("<</Length 2>>\nstream\nabcd\nendstream")},
                   "后面没有 endstream"},
        Unjoinable{"a stream without a line end",
                   {partWithObject("<</Length 0>>\nstream ")},
                   "stream 后面没有换行"},
        Unjoinable{"another version",
                   {kPart, partWith([](PdfShape& shape) { shape.version = "1.7"; })},
                   "第一部分的是 %PDF-1.4"},
        Unjoinable{"tags in one part alone",
                   {kPart, partWith([](PdfShape& shape) { shape.tagged = true; })},
                   "有的部分带结构树"},
        Unjoinable{"a key of the parent tree past its range",
                   {[] {
                     std::string pdf = partWith([](PdfShape& shape) { shape.tagged = true; });
                     return pdf.replace(pdf.find("/StructParents 1"), 16, "/StructParents 2");
                   }()},
                   "结构树的键 2 不在 0 到 1 之间"}),
    [](const ::testing::TestParamInfo<Unjoinable>& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) {
        name += c == ' ' ? '_' : c;
      }
      return name;
    });

}  // namespace
