#include "sheets/HtmlWriter.h"

#include <cstddef>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

#include "answers/AnswerParts.h"
#include "sheets/XmlText.h"

namespace print::sheets {

namespace {

// The page box is the whole A4 sheet, with no page margin: a browser prints its header and
// footer (date, title, address, page count) in that margin, so with none it has nowhere to put
// them. The paper's margins are the padding of each page, which is 1 mm shorter than A4 so that
// rounding never starts a sheet of its own. Each part of a page has a fixed height and each
// question a cell whose height in mm the layout worked out from its text, all within the page,
// with every line a line height of its own in mm (the sizes of sheet::kFontSteps as .s0 to
// .s4); a cell hides what could still overflow it, so that no text can ever push the page over.
const char* const kStyle = R"(
@page { size: A4 portrait; margin: 0; }
html, body { margin: 0; padding: 0; }
html { font-family: "Microsoft YaHei", "PingFang SC", "Noto Sans CJK SC", "Source Han Sans SC",
  "WenQuanYi Micro Hei", "DengXian", "SimSun", sans-serif; color: #000; background: #fff; }
.page { box-sizing: border-box; width: 210mm; height: 296mm; padding: 15mm 16mm 0;
  overflow: hidden; }
.page + .page { break-before: page; }
h1 { height: 11mm; margin: 0; font-size: 18pt; line-height: 11mm; text-align: center;
  letter-spacing: 1mm; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
h1.t1 { font-size: 14pt; letter-spacing: 0.5mm; }
h1.t2 { font-size: 11pt; letter-spacing: 0; }
.source { height: 5mm; margin: 0 0 3mm; font-size: 9pt; line-height: 5mm; text-align: center;
  color: #444; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.blanks { display: flex; justify-content: space-between; height: 8mm; margin: 0 0 4mm;
  font-size: 12pt; line-height: 7mm; border-bottom: 1.2pt solid #000; white-space: nowrap;
  overflow: hidden; }
.line { display: inline-block; width: 24mm; border-bottom: 0.8pt solid #000; }
ol { display: grid; grid-auto-flow: column; grid-template-columns: 85mm 85mm; column-gap: 8mm;
  margin: 0; padding: 0; list-style: none; }
li { display: flex; align-items: baseline; overflow: hidden; }
.n { flex: none; width: 9mm; font-weight: bold; }
.q { flex: none; width: 76mm; overflow-wrap: anywhere; }
.s0 { font-size: 12pt; line-height: 6mm; }
.s1 { font-size: 10.5pt; line-height: 5.2mm; }
.s2 { font-size: 9pt; line-height: 4.5mm; }
.s3 { font-size: 7.5pt; line-height: 3.7mm; }
.s4 { font-size: 6pt; line-height: 3mm; }
.tail { white-space: nowrap; }
.blank { display: inline-block; width: 20mm; border-bottom: 0.8pt solid #000; }
.answer { font-weight: bold; white-space: normal; }
sup { font-size: 0.7em; line-height: 0; vertical-align: 0.4em; }
)";

// The exponents of "2.3 × 10⁻⁶" and "1.5 × 10¹²" as raised ordinary digits and minus: few
// Chinese fonts draw ⁰, ⁴ to ⁹ and ⁻, and a font without them would print 10⁶ for 10⁻⁶.
std::string raisedExponents(const std::string& html) {
  std::string out;
  bool inExponent = false;
  for (std::size_t i = 0; i < html.size();) {
    char plain = 0;
    const std::size_t length = answers::raisedAt(std::string_view(html).substr(i), plain);
    if (length == 0) {
      out += inExponent ? "</sup>" : "";
      inExponent = false;
      out += html[i++];
      continue;
    }
    out += inExponent ? "" : "<sup>";
    inExponent = true;
    out += plain;
    i += length;
  }
  return out + (inExponent ? "</sup>" : "");
}

// A blank that a line may break at, or one that it may not.
const char* blankBefore(const Piece& piece) {
  return piece.wrapsBefore ? " " : "&nbsp;";
}

// The question of `cell` in its span, the tail kept on one line with the blank or the answer.
void writeCell(std::ostream& out, const Cell& cell) {
  out << "<span class=\"q\">";
  for (std::size_t i = 0; i < cell.pieces.size(); ++i) {
    out << (i == 0 ? "" : blankBefore(cell.pieces[i]))
        << (i == cell.tail ? "<span class=\"tail\">" : "") << markupEscaped(cell.pieces[i].text);
  }
  if (cell.answer.empty()) {
    out << " = <span class=\"blank\"></span>";
  } else {
    out << (cell.approximate ? " " : " = ") << "<span class=\"answer\">";
    for (std::size_t i = 0; i < cell.answer.size(); ++i) {
      const std::string word = markupEscaped(cell.answer[i].text);
      out << (i == 0 ? "" : blankBefore(cell.answer[i]))
          << (cell.reason ? word : raisedExponents(word));
    }
    out << "</span>";
  }
  out << "</span></span>";
}

// The heading of a page: the title, then which paper it is, so that a key finds its sheet. A
// long title takes a smaller size, and past the smallest ends in "…".
void writeHeading(std::ostream& out, const PageLayout& page) {
  out << "<h1" << (page.titleStep > 0 ? " class=\"t" + std::to_string(page.titleStep) + "\"" : "")
      << ">" << markupEscaped(page.title) << "</h1>\n<p class=\"source\">"
      << markupEscaped(page.fileName) << " · 共 " << page.questionCount << " 题</p>\n";
}

// The questions in two columns in a grid whose rows have the layout's heights.
void writeList(std::ostream& out, const PageLayout& page) {
  std::ostringstream heights;
  heights << std::fixed << std::setprecision(2);
  for (const double row : page.rowsMm) {
    heights << " " << row << "mm";
  }
  out << "<ol style=\"grid-template-rows:" << heights.str() << "\">\n";
  for (const Cell& cell : page.cells) {
    out << R"(<li class="s)" << cell.step << R"("><span class="n">)" << cell.number << ".</span>";
    writeCell(out, cell);
    out << "</li>\n";
  }
  out << "</ol>\n";
}

class HtmlWriter : public SheetWriter {
 public:
  explicit HtmlWriter(ByteSink& sink) : sink_(sink) {}

  void begin(const std::string& title) override {
    sink_.write(
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    sink_.write(markupEscaped(title));
    sink_.write("</title>\n<style>");
    sink_.write(kStyle);
    sink_.write("</style>\n</head>\n<body>\n");
  }

  void page(const PageLayout& page) override {
    std::ostringstream out;
    out << "<section class=\"page " << (page.key ? "key" : "sheet") << "\">\n";
    writeHeading(out, page);
    if (!page.key) {
      out << "<div class=\"blanks\">";
      for (const char* field : sheet::kBlankFields) {
        out << "<span>" << field << "：<span class=\"line\"></span></span>";
      }
      out << "</div>\n";
    }
    writeList(out, page);
    out << "</section>\n";
    sink_.write(out.str());
  }

  void end() override { sink_.write("</body>\n</html>\n"); }

 private:
  ByteSink& sink_;
};

}  // namespace

std::unique_ptr<SheetWriter> htmlWriter(ByteSink& sink) {
  return std::make_unique<HtmlWriter>(sink);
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
