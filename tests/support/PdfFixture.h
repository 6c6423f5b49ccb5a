#ifndef MATHPAPER_TESTS_PDFFIXTURE_H_
#define MATHPAPER_TESTS_PDFFIXTURE_H_

// A small PDF laid out as a browser writes one (a classic cross-reference table), for the
// stand-in browser to print and for the tests to break one part of at a time.

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

// What the PDF holds.
struct PdfShape {
  // Its empty pages.
  std::size_t pages = 1;
  // The most kids of one node of the page tree: more pages make a tree of several levels.
  std::size_t fanOut = 8;
  // Bytes of a comment after the header, which make the file longer and nothing else.
  std::size_t padding = 0;
  // The width of the first page in points, each page after it a point wider, so that a reader
  // tells the pages apart by their sizes; 0 for A4 pages.
  std::size_t firstWidth = 0;
  // A structure tree as Chromium tags a page: a document element, one element on each page, and
  // a parent tree whose key for each page is the page's /StructParents.
  bool tagged = false;
  // More objects, numbered after the others, as written between "n 0 obj" and "endobj".
  std::vector<std::string> objects{};
  // More entries of the catalog and of the trailer, as written.
  std::string catalog{};
  std::string trailer{};
  // What follows %PDF- in the header.
  std::string version = "1.4";
};

// The PDF: object 1 is the catalog, 2 the root of the page tree, the pages after it, then the
// other nodes of the tree, the structure tree and the objects of `shape.objects`; then the
// table, the trailer, startxref and %%EOF.
std::string pdfOf(const PdfShape& shape);

// The number that pdfOf gives the first of `shape.objects`.
std::size_t firstExtraObject(const PdfShape& shape);

}  // namespace test_support

#endif  // MATHPAPER_TESTS_PDFFIXTURE_H_
