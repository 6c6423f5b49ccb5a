#ifndef MATHPAPER_TESTS_PDFFIXTURE_H_
#define MATHPAPER_TESTS_PDFFIXTURE_H_

// A small PDF laid out as a browser writes one (PDF 1.4, a classic cross-reference table), for
// the stand-in browser to print and for the tests to break one part of at a time.

#include <cstddef>
#include <string>

namespace test_support {

// What the PDF holds.
struct PdfShape {
  // Its empty A4 pages.
  std::size_t pages = 1;
  // The most kids of one node of the page tree: more pages make a tree of several levels.
  std::size_t fanOut = 8;
  // Bytes of a comment after the header, which make the file longer and nothing else.
  std::size_t padding = 0;
};

// The PDF: object 1 is the catalog, 2 the root of the page tree, the other nodes and the pages
// after it; then the table, the trailer, startxref and %%EOF.
std::string pdfOf(const PdfShape& shape);

}  // namespace test_support

#endif  // MATHPAPER_TESTS_PDFFIXTURE_H_
