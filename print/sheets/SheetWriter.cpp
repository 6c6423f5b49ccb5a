#include "sheets/SheetWriter.h"

#include <memory>

#include "sheets/ByteSink.h"
#include "sheets/HtmlWriter.h"

namespace print::sheets {

void writePaper(SheetWriter& writer, const paperfiles::Paper& paper, const SheetOptions& options) {
  if (options.sheets) {
    writer.page(sheetLayout(paper, options));
  }
  if (options.keys) {
    writer.page(keyLayout(paper, options, writer.stacksFractions()));
  }
}

std::string renderSheets(const std::vector<paperfiles::Paper>& papers,
                         const SheetOptions& options) {
  std::string page;
  StringSink sink(page);
  const std::unique_ptr<SheetWriter> writer = htmlWriter(sink);
  writer->begin(documentTitle(papers.empty() ? nullptr : &papers.front(), options));
  for (const paperfiles::Paper& paper : papers) {
    writePaper(*writer, paper, options);
  }
  writer->end();
  return page;
}

}  // namespace print::sheets
