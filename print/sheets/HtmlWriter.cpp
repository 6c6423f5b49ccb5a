#include "sheets/HtmlWriter.h"

#include <cstddef>
#include <iomanip>
#include <optional>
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
// The fonts: those a browser embeds in a PDF whole come before those it can only draw (Noto
// Sans CJK, a collection of CFF faces, which Chromium embeds as Type 3 fonts), and a font
// without a bold face is never made bold by the browser, which it would embed as Type 3 too
// (a stroked text, -webkit-text-stroke, likewise). The title and the heading are drawn a second
// time a little to the right instead, a shadow without blur, which the browser embeds in the
// same CID font as the text: WenQuanYi and AR PL UMing, which have no bold face, still print
// them bold, and a face with a bold of its own is only a little heavier. The numbers and the
// answers have none: a reader that takes a PDF's text in its drawing order (pdftotext -raw, a
// copy in some viewers) reads a shadowed text twice, and an answer copied from the key must
// stay the number it is.
// WenQuanYi Zen Hei and AR PL UMing have no minus sign −: the faces after the Chinese ones have
// it, Arial on Windows and, on Debian, DejaVu Sans, which fontconfig depends on, and Liberation
// Sans, which Chromium recommends.
const char* const kStyle = R"(
@page { size: A4 portrait; margin: 0; }
html, body { margin: 0; padding: 0; }
html { font-family: "Microsoft YaHei", "PingFang SC", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei",
  "AR PL UMing CN", "Noto Sans CJK SC", "Source Han Sans SC", "DengXian", "SimSun", "Arial",
  "Liberation Sans", "DejaVu Sans", sans-serif;
  font-synthesis: none; color: #000; background: #fff; }
.page { box-sizing: border-box; width: 210mm; height: 296mm; padding: 20mm 16mm 0;
  overflow: hidden; }
.page + .page { break-before: page; }
h1 { height: 11mm; margin: 0; font-size: 18pt; line-height: 11mm; text-align: center;
  letter-spacing: 1mm; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
h1.t1 { font-size: 14pt; letter-spacing: 0.5mm; }
h1.t2 { font-size: 11pt; letter-spacing: 0; }
h1.two { height: 18mm; line-height: 9mm; white-space: normal; display: -webkit-box;
  -webkit-box-orient: vertical; -webkit-line-clamp: 2; }
.source { height: 5mm; margin: 0 0 3mm; font-size: 9pt; line-height: 5mm; text-align: center;
  color: #444; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.blanks { display: flex; justify-content: space-between; height: 8mm; margin: 0 0 4mm;
  font-size: 12pt; line-height: 7mm; border-bottom: 1.2pt solid #000; white-space: nowrap;
  overflow: hidden; }
.line { display: inline-block; width: 24mm; border-bottom: 0.8pt solid #000; }
.heading { height: 7mm; margin: 0 0 1mm; font-size: 12pt; line-height: 7mm; font-weight: bold;
  white-space: nowrap; overflow: hidden; }
ol { display: grid; grid-auto-flow: column; grid-template-columns: 85mm 85mm; column-gap: 8mm;
  margin: 0; padding: 0; list-style: none; }
li { display: flex; align-items: baseline; overflow: hidden; }
.n { flex: none; width: 9mm; font-weight: bold; }
.q { flex: none; width: 76mm; overflow-wrap: anywhere; }
.s0 { font-size: 12pt; line-height: 6.3mm; }
.s1 { font-size: 10.5pt; line-height: 5.5mm; }
.s2 { font-size: 9pt; line-height: 4.7mm; }
.s3 { font-size: 7.5pt; line-height: 4mm; }
.s4 { font-size: 6pt; line-height: 3.2mm; }
.end { white-space: nowrap; }
.blank { display: inline-block; width: 20mm; border-bottom: 0.8pt solid #000; }
.answer { font-weight: bold; }
h1, .heading { text-shadow: 0.03em 0 0 currentColor; }
sup { font-size: 0.7em; line-height: 0; vertical-align: 0.4em; }
)";

// `text` as the page shows it: with the minus sign − where the page writes school signs, and
// escaped.
std::string shown(const std::string& text, const PageLayout& page) {
  return markupEscaped(page.schoolSigns ? withMinusSigns(text) : text);
}

// The exponents of "2.3 × 10⁻⁶" and "1.5 × 10¹²" as raised ordinary digits and minus: few
// Chinese fonts draw ⁰, ⁴ to ⁹ and ⁻, and a font without them would print 10⁶ for 10⁻⁶.
std::string raisedExponents(const std::string& html, const PageLayout& page) {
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
    out += plain == '-' ? shown("-", page) : std::string(1, plain);
    i += length;
  }
  return out + (inExponent ? "</sup>" : "");
}

// The answer of a key's cell after its question, in one place: "=" or "≈" may start a line, and
// the value stays with it, never broken inside a number.
void writeAnswer(std::ostream& out, const Cell& cell, const PageLayout& page) {
  out << (cell.approximate ? " " : " =&nbsp;") << "<span class=\"answer\">";
  for (std::size_t i = 0; i < cell.answer.size(); ++i) {
    const std::string word = shown(cell.answer[i].text, page);
    out << (i == 0                       ? ""
            : cell.answer[i].wrapsBefore ? " "
                                         : "&nbsp;")
        << (cell.reason ? word : raisedExponents(word, page));
  }
  out << "</span>";
}

// The question of `cell` in its span: a line may break at any blank between its terms, and the
// blank of a sheet stays on the line of its last term.
void writeCell(std::ostream& out, const Cell& cell, const PageLayout& page) {
  out << "<span class=\"q\">";
  const bool sheet = cell.answer.empty();
  for (std::size_t i = 0; i < cell.pieces.size(); ++i) {
    // A browser may break a line before the blank, a box of its own, whatever blank precedes
    // it: the last term and the blank are one unbreakable span.
    const bool last = sheet && i + 1 == cell.pieces.size();
    out << (i == 0 ? "" : " ") << (last ? "<span class=\"end\">" : "")
        << shown(cell.pieces[i], page);
  }
  if (sheet) {
    out << "&nbsp;=&nbsp;<span class=\"blank\"></span>" << (cell.pieces.empty() ? "" : "</span>");
  } else {
    writeAnswer(out, cell, page);
  }
  out << "</span>";
}

// The heading of a page: the title, then on a sheet its date and on a key which paper it is, so
// that a key finds its sheet. A long title takes two lines, then a smaller size, and past the
// smallest ends in "…".
void writeHeading(std::ostream& out, const PageLayout& page) {
  std::string classes = page.titleStep > 0 ? "t" + std::to_string(page.titleStep) : "";
  if (page.titleLines > 1) {
    classes += classes.empty() ? "two" : " two";
  }
  out << "<h1" << (classes.empty() ? "" : " class=\"" + classes + "\"") << ">"
      << markupEscaped(page.title) << "</h1>\n<p class=\"source\">" << markupEscaped(page.source)
      << "</p>\n";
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
    writeCell(out, cell, page);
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
    if (!page.heading.empty()) {
      out << "<p class=\"heading\">" << markupEscaped(page.heading) << "</p>\n";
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
  std::optional<answers::Level> common;
  if (!papers.empty()) {
    common = papers.front().level();
  }
  for (const paperfiles::Paper& paper : papers) {
    if (common != paper.level()) {
      common.reset();
    }
  }
  writer->begin(documentTitle(common, options));
  for (const paperfiles::Paper& paper : papers) {
    writePaper(*writer, paper, options);
  }
  writer->end();
  return page;
}

}  // namespace print::sheets
