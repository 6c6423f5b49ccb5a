#include "SheetWriter.h"

#include <sstream>
#include <vector>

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
  grid-template-columns: 1fr 1fr; column-gap: 8mm; font-size: 12pt; }
li { display: flex; align-items: baseline; break-inside: avoid; }
.n { flex: none; width: 2.4em; font-weight: bold; }
.q { flex: 1; line-height: 1.35; }
.tail { white-space: nowrap; }
.blank { display: inline-block; width: 20mm; border-bottom: 0.8pt solid #000; }
.answer { font-weight: bold; white-space: normal; }
.key ol { font-size: 11.5pt; }
.key li { padding-bottom: 2mm; }
.key .q { line-height: 1.2; }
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

// A long question wraps before an operator, never after it, and its last operator and term stay
// on one line with the blank or the answer, which so never stands alone.
void writeQuestion(std::ostream& out, const Question& q, const SheetOptions& options, bool answer) {
  // Terms and operators alternate, one blank between each two. The blank before an operator is
  // a place to wrap, the one after it is not.
  const std::string expression = q.expression(options.schoolSigns);
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const auto blank = expression.find(' ', start);
    pieces.push_back(escaped(expression.substr(start, blank - start)));
    if (blank == std::string::npos) {
      break;
    }
    start = blank + 1;
  }
  // The tail, kept on one line: the last operator, the last term and what follows them.
  const std::size_t tail = pieces.size() >= 3 ? pieces.size() - 2 : 0;
  out << "<span class=\"q\">";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i == tail) {
      out << (i > 0 ? " " : "") << "<span class=\"tail\">" << pieces[i];
    } else {
      out << (i == 0 ? "" : i % 2 == 1 ? " " : "&nbsp;") << pieces[i];
    }
  }
  if (!answer) {
    out << " = <span class=\"blank\"></span>";
  } else {
    // An irrational answer reads "≈ 4.9466", which stands in place of the "=".
    const Value& v = q.value();
    out << (v.hasValue() && !v.exact() ? " " : " = ") << "<span class=\"answer\">"
        << escaped(v.answerText(options.schoolSigns)) << "</span>";
  }
  out << "</span></span>";
}

// The questions in two columns, numbered down the first and then the second, as in the file.
// A sheet leaves room to work below each question; a key only needs room for the answer.
void writeList(std::ostream& out, const Paper& paper, const SheetOptions& options, bool answers) {
  const std::size_t rows = (paper.questions().size() + 1) / 2;
  out << "<ol style=\"grid-template-rows: repeat(" << rows << ", minmax("
      << (answers ? "12mm" : "14.5mm") << ", auto))\">\n";
  std::size_t number = 1;
  for (const Question& q : paper.questions()) {
    out << "<li><span class=\"n\">" << number++ << ".</span>";
    writeQuestion(out, q, options, answers);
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
