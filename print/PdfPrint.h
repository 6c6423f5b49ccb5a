#ifndef MATHPAPER_PRINT_PDFPRINT_H_
#define MATHPAPER_PRINT_PDFPRINT_H_

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "OutputFile.h"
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
// temporary folder, which goes with the object. The PDF is checked whole (PdfCheck.h) and kept
// open to be published, read a piece at a time. The browser is never left behind: its whole
// tree of processes is ended at the deadline, and when the program is interrupted while the
// object lives, which also removes the folder before the program ends as the interruption would
// have ended it.
class PdfPrint {
 public:
  // How long the browser may take to print `pages` pages: `start`, and `perPage` for each page,
  // and `perPagePair` for each pair of pages, as Chromium lays the whole page out at once and so
  // takes longer for each page the more pages there are; past that it is ended. kPace gives
  // four times what Chromium took here at every size (bench/pdf-pace.sh), so that a school PC
  // of a quarter of this machine's speed prints as much.
  struct Pace {
    std::chrono::milliseconds start;
    std::chrono::microseconds perPage;
    std::chrono::nanoseconds perPagePair;

    std::chrono::milliseconds deadlineFor(std::size_t pages) const;
  };
  static constexpr Pace kPace{std::chrono::seconds(60), std::chrono::milliseconds(40),
                              std::chrono::microseconds(90)};

  // Finds the browser and makes the folder; the browser may take as long as `pace` says. Throws
  // PdfError, naming the browsers it looked for, when there is none.
  explicit PdfPrint(Pace pace = kPace);
  ~PdfPrint();
  PdfPrint(const PdfPrint&) = delete;
  PdfPrint& operator=(const PdfPrint&) = delete;

  // Writes the HTML page that `make` writes into the folder. Throws PdfError, or what `make`
  // threw.
  void writePage(const DocumentMaker& make);

  // Has the browser print the page, of `pages` pages as the layout counted them (writePaper),
  // within the deadline for them, and checks that it printed a whole PDF of those pages. Throws
  // PdfError.
  void print(std::size_t pages);

  // Writes the printed PDF into `sink`, as often as asked. Throws SinkFailure where the sink
  // fails, PdfError where the PDF cannot be read back.
  void copyTo(sheets::ByteSink& sink) const;

 private:
  // Where an interruption has come: ends the browser's folder, then the program.
  void endIfInterrupted() const;

  // First, so that it goes last: an interruption is watched for from before the folder is made
  // until after it has gone.
  const platform::InterruptionWatch watch_;
  const Pace pace_;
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
