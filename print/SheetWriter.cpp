#include "SheetWriter.h"

#include <sstream>

namespace {

// 15 rows of two columns hold 30 questions with room to work below each on one A4 page.
const char* const kStyle = R"(
@page { size: A4 portrait; margin: 14mm 16mm; }
html { font-family: "Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei",
  "Source Han Serif SC", "SimSun", serif; color: #000; background: #fff; }
body { margin: 0; }
.page + .page { break-before: page; }
h1 { text-align: center; font-size: 20pt; letter-spacing: 0.2em; margin: 0 0 2mm; }
.source { text-align: center; font-size: 9pt; color: #444; margin: 0 0 4mm; }
.blanks { display: flex; justify-content: space-between; font-size: 12pt;
  padding-bottom: 3mm; border-bottom: 1.2pt solid #000; margin: 0 0 5mm; }
.line { display: inline-block; width: 24mm; border-bottom: 0.8pt solid #000; }
ol { list-style: none; margin: 0; padding: 0; display: grid; grid-auto-flow: column;
  grid-template-columns: 1fr 1fr; column-gap: 8mm; font-size: 12.5pt; }
li { break-inside: avoid; }
.n { display: inline-block; min-width: 2.2em; font-weight: bold; }
.blank { display: inline-block; width: 20mm; border-bottom: 0.8pt solid #000; }
.answer { font-weight: bold; }
)";

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string titleOf(const Paper& paper, const SheetOptions& options) {
  if (!options.title.empty()) {
    return options.title;
  }
  return levelName(options.level.value_or(paper.level())) + "数学试卷";
}

// The heading of a page: the title, then which paper it is, so that a key finds its sheet.
void writeHeading(std::ostream& out, const std::string& title, const Paper& paper) {
  out << "<h1>" << escaped(title) << "</h1>\n<p class=\"source\">"
      << escaped(paper.path().filename().string()) << " · 共 " << paper.questions().size()
      << " 题</p>\n";
}

// The questions in two columns, numbered down the first and then the second, as in the file.
// A sheet leaves room to work below each question; a key only needs room for the answer.
void writeList(std::ostream& out, const Paper& paper, const SheetOptions& options, bool answers) {
  const std::size_t rows = (paper.questions().size() + 1) / 2;
  out << "<ol style=\"grid-template-rows: repeat(" << rows << ", " << (answers ? "12mm" : "14.5mm")
      << ")\">\n";
  std::size_t number = 1;
  for (const Question& q : paper.questions()) {
    out << "<li><span class=\"n\">" << number++ << ".</span>"
        << escaped(q.expression(options.schoolSigns)) << " = ";
    if (answers) {
      out << "<span class=\"answer\">" << escaped(q.value().answerText()) << "</span>";
    } else {
      out << "<span class=\"blank\"></span>";
    }
    out << "</li>\n";
  }
  out << "</ol>\n";
}

void writeSheet(std::ostream& out, const Paper& paper, const SheetOptions& options) {
  out << "<section class=\"page sheet\">\n";
  writeHeading(out, titleOf(paper, options), paper);
  out << "<div class=\"blanks\">";
  for (const char* field : {"姓名", "班级", "日期", "得分"}) {
    out << "<span>" << field << "：<span class=\"line\"></span></span>";
  }
  out << "</div>\n";
  writeList(out, paper, options, false);
  out << "</section>\n";
}

void writeKey(std::ostream& out, const Paper& paper, const SheetOptions& options) {
  out << "<section class=\"page key\">\n";
  writeHeading(out, titleOf(paper, options) + " 参考答案", paper);
  writeList(out, paper, options, true);
  out << "</section>\n";
}

}  // namespace

std::string renderSheets(const std::vector<Paper>& papers, const SheetOptions& options) {
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
      << escaped(papers.empty() ? std::string("数学试卷") : titleOf(papers.front(), options))
      << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
  for (const Paper& paper : papers) {
    if (options.sheets) {
      writeSheet(out, paper, options);
    }
    if (options.keys) {
      writeKey(out, paper, options);
    }
  }
  out << "</body>\n</html>\n";
  return out.str();
}
