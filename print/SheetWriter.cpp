#include "SheetWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <numeric>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Every length is in mm or pt and every line has a line height of its own in mm, never the
// font's: the browser prints whatever Chinese font it has (Microsoft YaHei or SimSun on
// Windows, PingFang SC on a Mac, Noto Sans CJK SC or WenQuanYi on Linux), and their ascents and
// descents differ enough to push a page built on them onto a second sheet.
//
// The page box is the whole A4 sheet, with no page margin: a browser prints its header and
// footer (date, title, address, page count) in that margin, so with none it has nowhere to put
// them. The paper's margins are the padding of each page, which is 1 mm shorter than A4 so that
// rounding never starts a sheet of its own. Each part of a page has a fixed height, and each
// question a cell whose height in mm is worked out below from its text, all within the page;
// a cell hides what could still overflow it, so that no text can ever push the page over.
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

// The sizes of the text of a cell, the largest first, with the line height of each (the .sN
// classes above).
struct Step {
  double pt;
  double lineMm;
};
constexpr std::array<Step, 5> kSteps = {{{12, 6}, {10.5, 5.2}, {9, 4.5}, {7.5, 3.7}, {6, 3}}};

// The smallest step that all the questions of a page take alike before the longest ones take
// smaller ones of their own.
constexpr std::size_t kSmallestPageStep = 2;

constexpr double kMmPerPt = 25.4 / 72;
// The two columns of questions: their height, the width of a question's text (.q), the height
// of a key's row and the most a sheet's row gets when there are few questions.
constexpr double kListMm = 240;
constexpr double kTextMm = 76;
constexpr double kKeyRowMm = kListMm / 15;
constexpr double kMostSheetRowMm = 40;
// Kept clear below the text of each cell, so that a cell's last line never touches the next.
constexpr double kRowGapMm = 2;
// Part of a line left unused by the estimate, for fonts wider than it assumes.
constexpr double kLineSlack = 0.95;
constexpr double kBlankMm = 20;
constexpr double kTitleMm = 178;
constexpr std::array<double, 3> kTitlePt = {18, 14, 11};

// The widest a character is in any of those fonts, in em: Latin letters, digits and signs
// under 0.6, a blank about 0.3; every other character (Chinese, ×, ÷, °, ², √, ≈) is taken as
// a whole em, which some fonts give them.
double emWidth(const std::string& text) {
  double em = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      em += 0.3;
    } else if (byte < 0x80) {
      em += 0.6;
    } else if ((byte & 0xC0) != 0x80) {
      em += 1;
    }
  }
  return em;
}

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

// A run of a cell's text that the browser keeps on one line unless it is wider than the line,
// when it breaks it anywhere; a line may break between two runs. Its width is `em` in the
// cell's font and `mm` beside (the blank).
struct Run {
  double em = 0;
  double mm = 0;
};

// How many lines `runs` take at `step`, filled as the browser fills them.
int linesNeeded(const std::vector<Run>& runs, const Step& step) {
  const double emMm = step.pt * kMmPerPt;
  const double line = kTextMm * kLineSlack;
  int lines = 1;
  double used = 0;
  for (const Run& run : runs) {
    double width = run.em * emMm + run.mm;
    if (used > 0 && used + 0.3 * emMm + width <= line) {
      used += 0.3 * emMm + width;
      continue;
    }
    if (used > 0) {
      ++lines;
    }
    for (; width > line; width -= line) {
      ++lines;
    }
    used = width;
  }
  return lines;
}

// The height a cell of `runs` needs at step `s`, the gap below it included.
double neededMm(const std::vector<Run>& runs, std::size_t s) {
  const Step& step = kSteps.at(s);
  return linesNeeded(runs, step) * step.lineMm + kRowGapMm;
}

// The exponents of "2.3 × 10⁻⁶" and "1.5 × 10¹²" as raised ordinary digits and minus: few
// Chinese fonts draw ⁰, ⁴ to ⁹ and ⁻, and a font without them would print 10⁶ for 10⁻⁶.
std::string raisedExponents(const std::string& html) {
  static const std::array<const char*, 11> raised = {"⁰", "¹", "²", "³", "⁴", "⁵",
                                                     "⁶", "⁷", "⁸", "⁹", "⁻"};
  std::string out;
  bool inExponent = false;
  for (std::size_t i = 0; i < html.size();) {
    std::size_t which = 0;
    while (which < raised.size() &&
           html.compare(i, std::strlen(raised.at(which)), raised.at(which)) != 0) {
      ++which;
    }
    if (which == raised.size()) {
      out += inExponent ? "</sup>" : "";
      inExponent = false;
      out += html[i++];
      continue;
    }
    out += inExponent ? "" : "<sup>";
    inExponent = true;
    out += which == 10 ? '-' : static_cast<char>('0' + which);
    i += std::strlen(raised.at(which));
  }
  return out + (inExponent ? "</sup>" : "");
}

// An answer may wrap before its "=" or "≈" ("-6563/39 ≈ -168.28"), never after one nor inside
// a number ("≈ 1.2 × 10⁻¹²"); a reason (无解（...）) wraps as Chinese text does. Adds its runs
// to `runs`, the first to the last one there, which holds the tail of the question.
std::string answerHtml(const std::string& text, std::vector<Run>& runs) {
  const bool reason = text.rfind("无解", 0) == 0 || text.rfind("无法确定", 0) == 0;
  std::string html;
  for (std::size_t start = 0;;) {
    const auto blank = text.find(' ', start);
    const std::string word = text.substr(start, blank - start);
    // Bold is a little wider.
    runs.back().em += 1.1 * emWidth(word);
    html += reason ? escaped(word) : raisedExponents(escaped(word));
    if (blank == std::string::npos) {
      return html;
    }
    start = blank + 1;
    const bool wrap = reason || text.compare(start, 1, "=") == 0 ||
                      text.compare(start, std::string("≈").size(), "≈") == 0;
    if (wrap) {
      html += " ";
      runs.push_back({});
    } else {
      html += "&nbsp;";
      runs.back().em += 0.3;
    }
  }
}

// Whether a line may wrap before each of `pieces`, the terms and operators of a question: before
// an operator, except inside a pair of parentheses short enough to stay on one line, which
// reads as one number.
std::vector<bool> wrapsBefore(const std::vector<std::string>& pieces) {
  // The width of each pair, from the piece that opens it to the one that closes it.
  std::vector<double> pairEm(pieces.size(), 0);
  std::vector<std::size_t> open;
  std::vector<std::size_t> innermost(pieces.size(), pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    for (const char c : pieces[i]) {
      if (c == '(') {
        open.push_back(i);
      }
    }
    for (const std::size_t start : open) {
      pairEm[start] += emWidth(pieces[i]) + 0.3;
    }
    innermost[i] = open.empty() ? pieces.size() : open.back();
    for (const char c : pieces[i]) {
      if (c == ')' && !open.empty()) {
        open.pop_back();
      }
    }
  }
  constexpr double kLongPairEm = 16;
  std::vector<bool> wraps(pieces.size(), false);
  for (std::size_t i = 1; i < pieces.size(); i += 2) {
    wraps[i] = innermost[i] == pieces.size() || pairEm[innermost[i]] > kLongPairEm;
  }
  return wraps;
}

// One question laid out: its HTML and its runs.
struct Cell {
  std::string html;
  std::vector<Run> runs;
};

// A long question wraps before an operator, never after it, and its last operator and term stay
// on one line with the blank or the answer, which so never stands alone.
Cell cellOf(const Question& q, const SheetOptions& options, bool answer) {
  // Terms and operators alternate, one blank between each two. The blank before an operator is
  // a place to wrap, the one after it is not.
  const std::string expression = q.expression(options.schoolSigns);
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const auto blank = expression.find(' ', start);
    pieces.push_back(expression.substr(start, blank - start));
    if (blank == std::string::npos) {
      break;
    }
    start = blank + 1;
  }
  const std::vector<bool> wraps = wrapsBefore(pieces);
  Cell cell;
  std::ostringstream out;
  // The tail, kept on one line: the last operator, the last term and what follows them.
  const std::size_t tail = pieces.size() >= 3 ? pieces.size() - 2 : 0;
  out << "<span class=\"q\">";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    out << (i == 0     ? ""
            : wraps[i] ? " "
                       : "&nbsp;")
        << (i == tail ? "<span class=\"tail\">" : "") << escaped(pieces[i]);
    if (i == 0 || wraps[i]) {
      cell.runs.push_back({});
    }
    cell.runs.back().em += emWidth(pieces[i]) + (i > 0 && !wraps[i] ? 0.3 : 0);
  }
  if (!answer) {
    out << " = <span class=\"blank\"></span>";
    cell.runs.back().em += emWidth(" = ");
    cell.runs.back().mm += kBlankMm;
  } else {
    // An irrational answer reads "≈ 4.9466", which stands in place of the "=".
    const Value& v = q.value();
    const std::string sign = v.hasValue() && !v.exact() ? " " : " = ";
    cell.runs.back().em += emWidth(sign);
    out << sign << "<span class=\"answer\">"
        << answerHtml(v.answerText(options.schoolSigns), cell.runs) << "</span>";
  }
  out << "</span></span>";
  cell.html = out.str();
  return cell;
}

std::string titleOf(const Paper& paper, const SheetOptions& options) {
  if (!options.title.empty()) {
    return options.title;
  }
  return levelName(options.level.value_or(paper.level())) + "数学试卷";
}

// The heading of a page: the title, then which paper it is, so that a key finds its sheet. A
// long title takes a smaller size, and past the smallest ends in "…".
void writeHeading(std::ostream& out, const std::string& title, const Paper& paper) {
  std::size_t size = 0;
  const double em = emWidth(title);
  while (size + 1 < kTitlePt.size() && em * kTitlePt[size] * kMmPerPt > kTitleMm * kLineSlack) {
    ++size;
  }
  out << "<h1" << (size > 0 ? " class=\"t" + std::to_string(size) + "\"" : "") << ">"
      << escaped(title) << "</h1>\n<p class=\"source\">"
      << escaped(paper.path().filename().string()) << " · 共 " << paper.questions().size()
      << " 题</p>\n";
}

// The step of each cell and the height of each row of a list.
struct Layout {
  std::vector<std::size_t> steps;
  std::vector<double> rowsMm;
};

using Needs = std::vector<std::array<double, kSteps.size()>>;

// The layout with the cells at `steps`: each row as high as its taller cell needs, and as
// `shareMm` where there is room. Nothing when the rows need more than the list's height.
std::optional<Layout> fitted(const Needs& needs, std::vector<std::size_t> steps, std::size_t rows,
                             double shareMm) {
  std::vector<double> rowNeeds(rows, 0.0);
  for (std::size_t i = 0; i < needs.size(); ++i) {
    // The first column holds the first `rows` cells, top to bottom.
    rowNeeds[i % rows] = std::max(rowNeeds[i % rows], needs[i][steps[i]]);
  }
  if (std::accumulate(rowNeeds.begin(), rowNeeds.end(), 0.0) > kListMm) {
    return std::nullopt;
  }
  // The largest share that all rows can have where their cells need less.
  Layout layout{std::move(steps), {}};
  for (double share = shareMm;; share -= 0.25) {
    layout.rowsMm.clear();
    for (const double need : rowNeeds) {
      layout.rowsMm.push_back(std::max(need, share));
    }
    if (share <= 0 || std::accumulate(layout.rowsMm.begin(), layout.rowsMm.end(), 0.0) <= kListMm) {
      return layout;
    }
  }
}

// All cells at the largest step at which the rows fit the list, down to kSmallestPageStep, so
// that the questions of a page look alike. Past that, each cell at the largest step at which it
// needs at most a height, the largest that lets the rows fit: long questions shrink first, and
// alike. Past the smallest step the rows are cut to the list's height in proportion, and their
// cells hide what does not fit.
Layout layoutOf(const std::vector<Cell>& cells, std::size_t rows, double shareMm) {
  Needs needs(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (std::size_t s = 0; s < kSteps.size(); ++s) {
      needs[i][s] = neededMm(cells[i].runs, s);
    }
  }
  for (std::size_t s = 0; s <= kSmallestPageStep; ++s) {
    if (auto layout = fitted(needs, std::vector<std::size_t>(cells.size(), s), rows, shareMm)) {
      return *layout;
    }
  }
  std::vector<std::size_t> steps(cells.size());
  for (double tallest = kListMm; tallest > 0; tallest -= 0.5) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      steps[i] = 0;
      while (steps[i] + 1 < kSteps.size() && needs[i][steps[i]] > tallest) {
        ++steps[i];
      }
    }
    if (auto layout = fitted(needs, steps, rows, shareMm)) {
      return *layout;
    }
  }
  Layout layout{std::vector<std::size_t>(cells.size(), kSteps.size() - 1),
                std::vector<double>(rows, 0.0)};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    layout.rowsMm[i % rows] = std::max(layout.rowsMm[i % rows], needs[i].back());
  }
  const double total = std::accumulate(layout.rowsMm.begin(), layout.rowsMm.end(), 0.0);
  std::transform(layout.rowsMm.begin(), layout.rowsMm.end(), layout.rowsMm.begin(),
                 [total](double row) { return row * kListMm / total; });
  return layout;
}

// The questions in two columns, numbered down the first and then the second, as in the file,
// in rows whose heights are given in mm. A sheet shares the height of the columns among its
// rows, for room to work; a key's rows are those of a full sheet. A row whose question needs
// more takes it from the others.
void writeList(std::ostream& out, const Paper& paper, const SheetOptions& options, bool answers) {
  const std::size_t rows = (paper.questions().size() + 1) / 2;
  std::vector<Cell> cells;
  std::transform(paper.questions().begin(), paper.questions().end(), std::back_inserter(cells),
                 [&](const Question& q) { return cellOf(q, options, answers); });
  const Layout layout = layoutOf(
      cells, rows,
      answers ? kKeyRowMm : std::min(kMostSheetRowMm, kListMm / static_cast<double>(rows)));
  std::ostringstream heights;
  heights << std::fixed << std::setprecision(2);
  for (const double row : layout.rowsMm) {
    heights << " " << row << "mm";
  }
  out << "<ol style=\"grid-template-rows:" << heights.str() << "\">\n";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out << R"(<li class="s)" << layout.steps[i] << R"("><span class="n">)" << i + 1 << ".</span>"
        << cells[i].html << "</li>\n";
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
