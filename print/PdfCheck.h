#ifndef MATHPAPER_PRINT_PDFCHECK_H_
#define MATHPAPER_PRINT_PDFCHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ReadableFile.h"

namespace print {

// Whether the PDF that a browser printed is whole, before anything of it is published: a browser
// that ran out of room, or was cut short, may still end as if it had printed, and leaves a file
// that starts as a PDF does. The check reads the file piece by piece (its end, its
// cross-reference table and the objects of its page tree), so that its size never costs memory.

// The most bytes that a PDF of `pages` pages of sheets and keys may take: the fonts once, and a
// generous share for each page (a browser's sheet takes about 21 KB).
std::uint64_t mostPdfBytes(std::size_t pages);

// Why `file` is not a whole PDF of `pages` pages, in Chinese, or empty when it is one. A whole
// PDF is at most mostPdfBytes(pages) long, starts with "%PDF-" and ends with "%%EOF" after a
// startxref that gives where its last cross-reference table starts; that table and those
// before it (/Prev) are well formed, and every object they list lies inside the file; the
// trailer's catalog and every node of its page tree stand where the table says; and the tree
// holds `pages` pages, as its /Count says. A compressed cross-reference (a stream, as from
// PDF 1.5 on), which no browser of the Chromium family writes, is refused as such.
std::string pdfFault(const platform::ReadableFile& file, std::size_t pages);

}  // namespace print

#endif  // MATHPAPER_PRINT_PDFCHECK_H_
