#ifndef MATHPAPER_PRINT_PDFPRINT_H_
#define MATHPAPER_PRINT_PDFPRINT_H_

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Interrupt.h"
#include "platform/ReadableFile.h"
#include "sheets/ByteSink.h"

namespace print {

// How to do without a PDF that was not made, for a user of the command line: what the message
// of each PdfError ends with, after "：可以" or "，或者" (the launcher words it for the Start
// menu).
inline constexpr const char* kPdfInstead = "改写网页（--format html），用浏览器打开后打印";

// Why no PDF was made, in Chinese, with what to do instead (kPdfInstead).
class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The HTML page printed to PDF by a Chromium-family browser already on the machine
// (platform/Browser.h), headless and without its header and footer, exactly as the browser
// prints the page for a teacher: one A4 page for each sheet and key, its text real text. The
// page, the browser's profile and the PDF stay in a folder of their own in the system's
// temporary folder, which goes with the object. A document of more pages than a part takes is
// printed a part at a time, each part's page a document of its own, and the parts' PDFs joined
// into one (PdfJoin.h). The PDF is checked whole (PdfCheck.h), each part's too, and kept open to
// be published, read a piece at a time. The browser is never left behind: its whole
// tree of processes is ended at the deadline, and when the program is interrupted while the
// object lives, which also removes the folder before the program ends as the interruption would
// have ended it.
class PdfPrint {
 public:
  // How long the browser may take to print `pages` pages: `start`, and `perPage` for each page,
  // and `perPagePair` for each pair of pages, as Chromium lays the whole page out at once and so
  // takes longer for each page the more pages there are; past that it is ended. kPace gives
  // four times what Chromium took here at every size (bench/pdf-pace.sh), so that a school PC
  // of a quarter of this machine's speed prints as much; a document printed in parts has it for
  // each part.
  struct Pace {
    std::chrono::milliseconds start;
    std::chrono::microseconds perPage;
    std::chrono::nanoseconds perPagePair;

    std::chrono::milliseconds deadlineFor(std::size_t pages) const;
  };
  static constexpr Pace kPace{std::chrono::seconds(60), std::chrono::milliseconds(40),
                              std::chrono::microseconds(90)};

  // The pages of one part of a document that is printed in parts (250 papers with their keys):
  // Chromium prints them at about 13 ms a page with its largest process near 1 GiB, where one
  // PDF of 2,000 pages takes 20 ms a page and 3.3 GiB, one of 10,000 pages 100 ms a page and
  // 10 GB, and one of 20,000 never ends (bench/pdf-pace.sh).
  static constexpr std::size_t kPartPages = 500;

  // What a part maker laid out: the pages of the part (writePaper's count), and whether it was
  // the document's last part.
  struct Part {
    std::size_t pages = 0;
    bool last = true;
  };
  // Writes the HTML page of the document's next part into the sink, as a document of its own:
  // the whole papers from the first that no part has taken yet on, until they lay out at least
  // the given number of pages or none are left. It may throw, as a DocumentMaker does.
  using PartMaker = std::function<Part(sheets::ByteSink& sink, std::size_t pages)>;

  // Finds the browser and makes the folder; the browser may take as long as `pace` says for
  // each part of about `partPages` pages. Throws PdfError, naming the browsers it looked for,
  // when there is none.
  explicit PdfPrint(Pace pace = kPace, std::size_t partPages = kPartPages);
  ~PdfPrint();
  PdfPrint(const PdfPrint&) = delete;
  PdfPrint& operator=(const PdfPrint&) = delete;

  // Has the browser print the document that `makePart` writes, a part at a time, each part's
  // page printed within the deadline for its pages and checked to be a whole PDF of them; a
  // document of more than one part is then joined into one PDF (PdfJoin.h), checked whole with
  // all its pages. Throws PdfError, or what `makePart` threw.
  void print(const PartMaker& makePart);

  // Writes the printed PDF into `sink`, as often as asked. Throws SinkFailure where the sink
  // fails, PdfError where the PDF cannot be read back.
  void copyTo(sheets::ByteSink& sink) const;

 private:
  // Where an interruption has come: ends the browser's folder, then the program.
  void endIfInterrupted() const;
  // Writes the HTML page of the next part, the `part`-th (from 1), that `make` writes into the
  // folder.
  Part writePage(const PartMaker& make, std::size_t part);
  // Has the browser print the page of the `part`-th part, of `pages` pages, within the deadline
  // for them, and checks that it printed a whole PDF of those pages, kept open in `pdf_`. `part`
  // is 0 where the document is printed at once, and the messages name no part.
  void printPage(std::size_t pages, std::size_t part);
  // Prints the parts from the first, whose page is written and which is not the last, and
  // joins them into the file `pdf_` holds.
  void printInParts(Part first, const PartMaker& make);

  // First, so that it goes last: an interruption is watched for from before the folder is made
  // until after it has gone.
  const platform::InterruptionWatch watch_;
  const Pace pace_;
  const std::size_t partPages_;
  std::filesystem::path browser_;
  std::filesystem::path folder_;
  // Closed where an interruption ends the program, also while it is copied: Windows removes no
  // file that is open.
  mutable std::unique_ptr<platform::ReadableFile> pdf_;
};

// The file: URL of the file `path`, absolute, with every byte but letters, digits and -._~/:
// percent-encoded, as a browser takes it.
std::string fileUrl(const std::filesystem::path& path);

}  // namespace print

#endif  // MATHPAPER_PRINT_PDFPRINT_H_
