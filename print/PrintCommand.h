#ifndef MATHPAPER_PRINT_PRINTCOMMAND_H_
#define MATHPAPER_PRINT_PRINTCOMMAND_H_

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "sheets/Format.h"

namespace print {

// Exit statuses of mathpaper-print: 0 written (or help or version shown), 1 a paper or the
// output is at fault, 2 the command line is wrong.
constexpr int kPrintDone = 0;
constexpr int kPrintFault = 1;
constexpr int kPrintUsage = 2;

// Runs mathpaper-print on `arguments`, the command line as UTF-8 strings without the program's
// name. The written page's name, help and version go to `out`; every message to `err`, and a
// progress line on a long run too when `errIsTerminal` (only a terminal shows it rightly).
// Returns the exit status; throws nothing.
int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool errIsTerminal = false);

// The same, with the page of --open opened through `desktop`, which must outlive the call.
int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool errIsTerminal, platform::Desktop& desktop);

// The same, with a PDF printed in parts of about `pdfPartPages` pages (PdfPrint::kPartPages
// otherwise): for tests, which print a PDF of a few pages in parts.
int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool errIsTerminal, platform::Desktop& desktop, std::size_t pdfPartPages);

// What a teacher is told when the written `file`, a document of `format`, did not open, as
// `opening` says: that it was written, why it did not open, in Chinese, and how to open it,
// naming it. Two lines, without line ends.
std::vector<std::string> notOpenedLines(const std::filesystem::path& file, sheets::Format format,
                                        const platform::Opening& opening);

}  // namespace print

#endif  // MATHPAPER_PRINT_PRINTCOMMAND_H_
