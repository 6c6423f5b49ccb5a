/*
 * Builds one HTML string from a list of papers: the writer appends to it through a sink, its begin
 * and end enclose the pages of all papers in order, and a paper's sheet goes before its key.
 */
#include "SheetWriter.h"

#include <memory>

#include "ByteSink.h"
#include "HtmlWriter.h"

std::size_t writePaper(SheetWriter& writer, const Paper& paper, const SheetOptions& options) {
  std::size_t pages = 0;
  if (options.sheets) {
    writer.page(sheetLayout(paper, options));
    ++pages;
  }
  if (options.keys) {
    writer.page(keyLayout(paper, options, writer.stacksFractions()));
    ++pages;
  }
  return pages;
}

std::string renderSheets(const std::vector<Paper>& papers, const SheetOptions& options) {
  std::string page;
  StringSink sink(page);
  const std::unique_ptr<SheetWriter> writer = htmlWriter(sink);
  // The first paper alone helps decide the title; an empty list passes null and still gives a
  // document, without pages.
  writer->begin(documentTitle(papers.empty() ? nullptr : &papers.front(), options));
  for (const Paper& paper : papers) {
    writePaper(*writer, paper, options);
  }
  writer->end();
  return page;
}
