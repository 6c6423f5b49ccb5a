#ifndef MATHPAPER_PRINT_PDFPRINT_H_
#define MATHPAPER_PRINT_PDFPRINT_H_

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "OutputFile.h"
#include "sheets/ByteSink.h"

namespace print {

// Why no PDF was made, in Chinese, with what to do instead.
class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The HTML page printed to PDF by a Chromium-family browser already on the machine
// (platform/Browser.h), headless and without its header and footer, exactly as the browser
// prints the page for a teacher: one A4 page for each sheet and key, its text real text. The
// page, the browser's profile and the PDF stay in a folder of their own in the system's
// temporary folder, which goes with the object; the PDF, which the browser makes whole, is then
// held in memory to be published.
class PdfPrint {
 public:
  // How long the browser may take to print; past that it is ended.
  static constexpr std::chrono::seconds kDeadline{60};

  // Finds the browser and makes the folder; the browser may take `deadline` to print. Throws
  // PdfError, naming the browsers it looked for, when there is none.
  explicit PdfPrint(std::chrono::milliseconds deadline = kDeadline);
  ~PdfPrint();
  PdfPrint(const PdfPrint&) = delete;
  PdfPrint& operator=(const PdfPrint&) = delete;

  // Writes the HTML page that `make` writes into the folder. Throws PdfError, or what `make`
  // threw.
  void writePage(const DocumentMaker& make);

  // Has the browser print the page to PDF within the deadline. Throws PdfError.
  void print();

  // Writes the printed PDF into `sink`, as often as asked. Throws SinkFailure where the sink
  // fails.
  void copyTo(sheets::ByteSink& sink) const;

 private:
  std::chrono::milliseconds deadline_;
  std::filesystem::path browser_;
  std::filesystem::path folder_;
  std::string pdf_;
};

// The file: URL of the file `path`, absolute, with every byte but letters, digits and -._~/:
// percent-encoded, as a browser takes it.
std::string fileUrl(const std::filesystem::path& path);

}  // namespace print

#endif  // MATHPAPER_PRINT_PDFPRINT_H_
