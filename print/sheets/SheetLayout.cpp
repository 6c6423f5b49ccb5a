#include "sheets/SheetLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace print::sheets {

namespace {

using sheet::kFontSteps;
using sheet::kMmPerPt;

// The smallest step that all the questions of a page take alike before the longest ones take
// smaller ones of their own.
constexpr std::size_t kSmallestPageStep = 2;

// The height inside the margins, and the most a sheet's row gets when there are few questions.
constexpr double kContentMm = sheet::kPageHeightMm - sheet::kTopMarginMm - sheet::kBottomMarginMm;
constexpr double kMostSheetRowMm = 40;
// A key's rows are those of a full sheet where there is room: its list in as many rows as the
// most questions of a paper take.
constexpr auto kFullRows = static_cast<double>(sheet::kMostRows);
// Kept clear below the text of each cell, so that a cell's last line never touches the next.
constexpr double kRowGapMm = 2;
// Part of a line left unused by the estimate, for fonts wider than it assumes.
constexpr double kLineSlack = 0.95;
constexpr double kTitleWidthMm = sheet::kPageWidthMm - 2 * sheet::kSideMarginMm;

}  // namespace

// The widest a character is in any of those fonts, in em: Latin letters, digits and signs
// under 0.6, a blank about 0.3; every other character (Chinese, ×, ÷, −, °, ², √, ≈) is taken
// as a whole em, which some fonts give them.
double textEm(const std::string& text) {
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

std::string withMinusSigns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '-') {
      out += "\u2212";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// A run of a cell's text that stays on one line unless it is wider than the line, when it
// breaks anywhere; a line may break between two runs. Its width is `em` in the cell's font and
// `mm` beside (the blank, a stacked fraction). A stacked fraction stands `tallMm` high and makes
// its line as high.
struct Run {
  double em = 0;
  double mm = 0;
  double tallMm = 0;
};

// How many lines runs take, and how much higher than that many lines they stand for their
// tall runs.
struct Lines {
  int count = 1;
  double extraMm = 0;
};

// The lines `runs` take at `step`, filled as a browser or a word processor fills them.
Lines linesNeeded(const std::vector<Run>& runs, const sheet::FontStep& step) {
  const double emMm = step.pt * kMmPerPt;
  const double line = sheet::kTextMm * kLineSlack;
  Lines lines;
  double used = 0;
  double tallest = 0;  // of the line being filled
  for (const Run& run : runs) {
    double width = run.em * emMm + run.mm;
    if (used > 0 && used + 0.3 * emMm + width <= line) {
      used += 0.3 * emMm + width;
      tallest = std::max(tallest, run.tallMm);
      continue;
    }
    if (used > 0) {
      lines.extraMm += std::max(0.0, tallest - step.lineMm);
      ++lines.count;
    }
    for (; width > line; width -= line) {
      ++lines.count;
    }
    used = width;
    tallest = run.tallMm;
  }
  lines.extraMm += std::max(0.0, tallest - step.lineMm);
  return lines;
}

// The height the text of a cell of `runs` takes at step `s`.
double textMmAt(const std::vector<Run>& runs, std::size_t s) {
  const sheet::FontStep& step = kFontSteps.at(s);
  const Lines lines = linesNeeded(runs, step);
  return lines.count * step.lineMm + lines.extraMm;
}

// A stacked fraction as LibreOffice sets every equation of a Word document, whatever the style:
// in 12 pt, which no step exceeds, so that a Word document laid out for it fits in Word too.
// Its width is that of its longer number, its height about two lines.
constexpr double kFractionPt = 12;
constexpr double kFractionMm = 11;

Run fractionRun(const answers::Rational& value) {
  const std::size_t digits = std::max(boost::multiprecision::numerator(value).str().size(),
                                      boost::multiprecision::denominator(value).str().size());
  Run run;
  run.mm = 0.6 * static_cast<double>(digits) * kFractionPt * kMmPerPt;
  run.tallMm = kFractionMm;
  return run;
}

// A textbook form as an equation in the same 12 pt, as LibreOffice's math sets it: its digits
// about 0.5 em, each radical sign 0.7 em and each + or − between terms 0.8 em, for
// (4800 + 13√95 − 39√5)/13 some 36 mm (each taken a little wider here); as wide as its longer
// part, and over a denominator as tall as a fraction; without one, a radical's bar still stands
// above the line's text. Word sets the equation in the answer's own size, which is smaller.
constexpr double kRadicalsMm = 8;
constexpr double kMathDigitEm = 0.55;
constexpr double kMathRadicalEm = 0.8;
constexpr double kMathOperatorEm = 0.9;

Run formRun(const answers::RadicalForm& form) {
  const auto& terms = form.terms();
  double numeratorEm = std::accumulate(
      terms.begin(), terms.end(), form.negative() ? kMathOperatorEm : 0.0,
      [&](double em, const answers::RadicalForm::Term& term) {
        return em +
               kMathDigitEm * static_cast<double>(term.coefficient.size() + term.radicand.size()) +
               (term.radicand.empty() ? 0 : kMathRadicalEm) +
               (&term == &terms.front() ? 0 : kMathOperatorEm);
      });
  if (form.negative() && form.denominator().empty() && form.terms().size() > 1) {
    numeratorEm += 1.2;  // the parentheses about the sum
  }
  const double em =
      std::max(numeratorEm, kMathDigitEm * static_cast<double>(form.denominator().size()));
  Run run;
  run.mm = em * kFractionPt * kMmPerPt;
  run.tallMm = form.denominator().empty() ? kRadicalsMm : kFractionMm;
  return run;
}

// The words at the start of an answer that a writer sets as one equation, and its run.
struct MathWords {
  // cppcheck-suppress unusedStructMember ; read through the optional in addAnswer
  Run run;
  std::size_t words = 1;
};

// An answer may wrap before its "=" or "≈" ("-6563/39 ≈ -168.28"), and a textbook form before
// each of its "+" and "-" ("81√86 + 112√11 - 2601"), never after one nor inside a number
// ("≈ 1.2 × 10⁻¹²"); a reason (无解（...）, 无法确定（...）) wraps as Chinese text does. Sets the
// answer of `cell` and adds its runs to `runs`, the first to the last one there, which holds
// the tail of the question; `math` is the equation that the first words of the answer are set
// as, which stays on one line.
void addAnswer(const std::string& text, const std::optional<MathWords>& math, Cell& cell,
               std::vector<Run>& runs) {
  cell.reason = text.rfind("无解", 0) == 0 || text.rfind("无法确定", 0) == 0;
  bool wraps = false;
  for (std::size_t start = 0, word = 0;; ++word) {
    const auto blank = text.find(' ', start);
    const std::string piece = text.substr(start, blank - start);
    const bool inMath = math && word < math->words;
    if (inMath && word == 0) {
      runs.back().mm += math->run.mm;
      runs.back().tallMm = math->run.tallMm;
    } else if (!inMath) {
      // Bold is a little wider; a minus sign is measured as the sign it is written as.
      runs.back().em += 1.1 * textEm(withMinusSigns(piece));
    }
    cell.answer.push_back({piece, wraps});
    if (blank == std::string::npos) {
      return;
    }
    start = blank + 1;
    const std::string next = text.substr(start, text.find(' ', start) - start);
    const bool nextInMath = math && word + 1 < math->words;
    wraps =
        cell.reason || next == "=" || next == "≈" || ((next == "+" || next == "-") && !nextInMath);
    if (wraps) {
      runs.push_back({});
    } else if (!nextInMath) {
      runs.back().em += 0.3;
    }
  }
}

// Whether the layout lets a line wrap before each of `pieces`, the terms and operators of a
// question: before an operator, except inside a pair of parentheses short enough to stay on one
// line, which reads as one number. A writer may break at every blank, which never takes more
// lines than these breaks do.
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
      pairEm[start] += textEm(pieces[i]) + 0.3;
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

// A question laid out in its cell, but for its size, and the runs it is measured by.
struct Measured {
  Cell cell;
  std::vector<Run> runs;
};

// A long question is measured as wrapping before an operator, never after it, with its last
// operator and term on one line with the blank or the answer.
Measured measuredCell(const answers::Question& q, std::size_t number, const SheetOptions& options,
                      bool answer, bool stackedFractions) {
  const std::string expression = q.expression(options.schoolSigns);
  std::vector<std::string> texts;
  for (std::size_t start = 0;;) {
    const auto blank = expression.find(' ', start);
    texts.push_back(expression.substr(start, blank - start));
    if (blank == std::string::npos) {
      break;
    }
    start = blank + 1;
  }
  const std::vector<bool> wraps = wrapsBefore(texts);
  Measured measured;
  Cell& cell = measured.cell;
  std::vector<Run>& runs = measured.runs;
  cell.number = number;
  cell.question = &q;
  const std::size_t tail = texts.size() >= 3 ? texts.size() - 2 : 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool wrap = i <= tail && wraps[i];
    if (i == 0 || wrap) {
      runs.push_back({});
    }
    const std::string shown = options.schoolSigns ? withMinusSigns(texts[i]) : texts[i];
    runs.back().em += textEm(shown) + (i > 0 && !wrap ? 0.3 : 0);
  }
  cell.pieces = std::move(texts);
  if (!answer) {
    runs.back().em += textEm(" = ");
    runs.back().mm += sheet::kBlankMm;
    return measured;
  }
  const answers::Value& v = q.value();
  const answers::KeyAnswer shown = v.keyAnswer();
  cell.approximate = shown.kind == answers::KeyAnswer::Kind::Irrational && !shown.form;
  runs.back().em += textEm(cell.approximate ? " " : " = ");
  const std::optional<answers::Rational> exact = v.exact();
  std::optional<MathWords> math;
  if (stackedFractions && exact && boost::multiprecision::denominator(*exact) != 1) {
    math = MathWords{fractionRun(*exact), 1};
  } else if (stackedFractions && shown.form) {
    const std::string form = shown.form->text();
    math = MathWords{formRun(*shown.form),
                     static_cast<std::size_t>(std::count(form.begin(), form.end(), ' ')) + 1};
  }
  addAnswer(shown.text(options.schoolSigns), math, cell, runs);
  return measured;
}

std::string levelTitle(answers::Level level) {
  return std::string(papers::wordOfLevel(level)) + "数学试卷";
}

std::string titleOf(const paperfiles::Paper& paper, const SheetOptions& options) {
  if (!options.title.empty()) {
    return options.title;
  }
  return levelTitle(options.level.value_or(paper.level()));
}

// The width `title` takes at `step`, its letters' spacing included.
double titleWidthMm(const std::string& title, const sheet::TitleStep& step) {
  // A letter starts at every byte but UTF-8's continuation bytes.
  const auto letters = std::count_if(title.begin(), title.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  });
  return textEm(title) * step.pt * kMmPerPt + static_cast<double>(letters) * step.letterSpacingMm;
}

// The size of `title` and its lines: the largest size on one line, else on two lines, the
// largest size that fits them, else the smallest on two lines, which writers cut with "…".
// Two lines hold a little less than twice one, for where the first one breaks.
void fitTitle(PageLayout& page) {
  const double line = kTitleWidthMm * kLineSlack;
  page.titleStep = 0;
  page.titleLines = 1;
  if (titleWidthMm(page.title, sheet::kTitleSteps[0]) <= line) {
    return;
  }
  page.titleLines = 2;
  while (page.titleStep + 1 < sheet::kTitleSteps.size() &&
         titleWidthMm(page.title, sheet::kTitleSteps[page.titleStep]) > 1.8 * line) {
    ++page.titleStep;
  }
}

// The height of the rows of the questions on `page`: what the content leaves of the page.
double listMmOf(const PageLayout& page) {
  double used = (page.titleLines == 1 ? sheet::kTitleMm : 2 * sheet::kTwoLineTitleMm) +
                sheet::kSourceMm + sheet::kSourceGapMm + sheet::kEditRoomMm;
  if (!page.key) {
    used += sheet::kBlanksMm + sheet::kBlanksGapMm;
  }
  if (!page.heading.empty()) {
    used += sheet::kHeadingMm + sheet::kHeadingGapMm;
  }
  return kContentMm - used;
}

// The step of each cell and the height of each row of a list.
struct Fit {
  std::vector<std::size_t> steps;
  std::vector<double> rowsMm;
};

// What each cell needs at each step, its text and the gap below it.
using Needs = std::vector<std::array<double, kFontSteps.size()>>;

// How the cells of a list take its height. An HTML table's rows: each row as high as its
// taller cell. A Word document's columns: each column's questions one after another, so that
// the list holds them where its taller column fits; its rows only share the height out.
enum class Flow { kRows, kColumns };

// The height of the taller column of `needs` at `steps`, the first `rows` cells in the first.
double tallestColumn(const Needs& needs, const std::vector<std::size_t>& steps, std::size_t rows) {
  std::vector<double> columns((needs.size() + rows - 1) / rows, 0.0);
  for (std::size_t i = 0; i < needs.size(); ++i) {
    columns[i / rows] += needs[i][steps[i]];
  }
  return columns.empty() ? 0.0 : *std::max_element(columns.begin(), columns.end());
}

// The fit with the cells at `steps`: each row as high as its taller cell needs, and as
// `shareMm` where there is room. Nothing when the rows (or under Flow::kColumns the taller
// column) need more than `listMm`; under Flow::kColumns rows that need more are cut to it in
// proportion.
std::optional<Fit> fitted(const Needs& needs, std::vector<std::size_t> steps, std::size_t rows,
                          double shareMm, double listMm, Flow flow) {
  std::vector<double> rowNeeds(rows, 0.0);
  for (std::size_t i = 0; i < needs.size(); ++i) {
    // The first column holds the first `rows` cells, top to bottom.
    rowNeeds[i % rows] = std::max(rowNeeds[i % rows], needs[i][steps[i]]);
  }
  const double rowsNeed = std::accumulate(rowNeeds.begin(), rowNeeds.end(), 0.0);
  const double need = flow == Flow::kRows ? rowsNeed : tallestColumn(needs, steps, rows);
  if (need > listMm) {
    return std::nullopt;
  }
  Fit fit{std::move(steps), {}};
  if (rowsNeed > listMm) {
    std::transform(rowNeeds.begin(), rowNeeds.end(), std::back_inserter(fit.rowsMm),
                   [&](double row) { return row * listMm / rowsNeed; });
    return fit;
  }
  // The largest share that all rows can have where their cells need less.
  for (double share = shareMm;; share -= 0.25) {
    fit.rowsMm.clear();
    for (const double row : rowNeeds) {
      fit.rowsMm.push_back(std::max(row, share));
    }
    if (share <= 0 || std::accumulate(fit.rowsMm.begin(), fit.rowsMm.end(), 0.0) <= listMm) {
      return fit;
    }
  }
}

// All cells at the largest step at which the rows fit the list, down to kSmallestPageStep, so
// that the questions of a page look alike. Past that, each cell at the largest step at which it
// needs at most a height, the largest that lets the rows fit: long questions shrink first, and
// alike. No step beyond `lastStep`; nothing when the rows do not fit at it.
std::optional<Fit> fitWithin(const Needs& needs, std::size_t rows, double shareMm, double listMm,
                             std::size_t lastStep, Flow flow) {
  for (std::size_t s = 0; s <= std::min(kSmallestPageStep, lastStep); ++s) {
    if (auto fit =
            fitted(needs, std::vector<std::size_t>(needs.size(), s), rows, shareMm, listMm, flow)) {
      return fit;
    }
  }
  std::vector<std::size_t> steps(needs.size());
  for (double tallest = listMm; tallest > 0; tallest -= 0.5) {
    for (std::size_t i = 0; i < needs.size(); ++i) {
      steps[i] = 0;
      while (steps[i] < lastStep && needs[i][steps[i]] > tallest) {
        ++steps[i];
      }
    }
    if (auto fit = fitted(needs, steps, rows, shareMm, listMm, flow)) {
      return fit;
    }
  }
  return std::nullopt;
}

// Every cell at `step`, and the rows cut to the list's height in proportion: their cells hide
// what does not fit.
Fit cutToFit(const Needs& needs, std::size_t rows, double listMm, std::size_t step) {
  Fit fit{std::vector<std::size_t>(needs.size(), step), std::vector<double>(rows, 0.0)};
  for (std::size_t i = 0; i < needs.size(); ++i) {
    fit.rowsMm[i % rows] = std::max(fit.rowsMm[i % rows], needs[i][step]);
  }
  const double total = std::accumulate(fit.rowsMm.begin(), fit.rowsMm.end(), 0.0);
  std::transform(fit.rowsMm.begin(), fit.rowsMm.end(), fit.rowsMm.begin(),
                 [total, listMm](double row) { return row * listMm / total; });
  return fit;
}

// The cells of one version of a paper, measured, numbered in that version's order.
std::vector<Measured> measuredCells(const paperfiles::Paper& paper, const SheetOptions& options,
                                    bool key, bool stackedFractions, std::size_t version) {
  const std::vector<std::size_t> order = questionOrder(paper, version);
  std::vector<Measured> measured;
  measured.reserve(order.size());
  std::transform(order.begin(), order.end(), std::back_inserter(measured), [&](std::size_t q) {
    return measuredCell(paper.questions()[q], measured.size() + 1, options, key, stackedFractions);
  });
  return measured;
}

Needs needsOf(const std::vector<Measured>& cells) {
  Needs needs(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (std::size_t s = 0; s < kFontSteps.size(); ++s) {
      needs[i][s] = textMmAt(cells[i].runs, s) + kRowGapMm;
    }
  }
  return needs;
}

std::string versionMark(const SheetOptions& options, std::size_t version) {
  if (options.versions < 2) {
    return "";
  }
  return version == 0 ? "（A卷）" : "（B卷）";
}

std::string dateText(const Date& date) {
  return std::to_string(date.year) + "年" + std::to_string(date.month) + "月" +
         std::to_string(date.day) + "日";
}

// A page's title, source line and heading; `continued` for a key's page after its first.
PageLayout pageHead(const paperfiles::Paper& paper, const SheetOptions& options, bool key,
                    std::size_t version, bool continued) {
  PageLayout page;
  page.key = key;
  page.title = titleOf(paper, options) + versionMark(options, version) + (key ? " 参考答案" : "") +
               (continued ? "（续）" : "");
  fitTitle(page);
  page.schoolSigns = options.schoolSigns;
  const std::string count = "共 " + std::to_string(paper.questions().size()) + " 题";
  const std::string fileName = paper.path().filename().u8string();
  if (key) {
    page.source = fileName + " · " + count;
  } else {
    const std::optional<Date> date = dateOfName(fileName);
    const Date shown = date.value_or(options.today);
    page.source = shown.year > 0 ? dateText(shown) + " · " + count : count;
  }
  if (options.points > 0 && !continued) {
    const auto total =
        static_cast<long long>(options.points) * static_cast<long long>(paper.questions().size());
    page.heading = "一、计算题（每小题 " + std::to_string(options.points) + " 分，共 " +
                   std::to_string(total) + " 分）";
  }
  return page;
}

// Puts the `cells` into `page` as `fit` sets them.
void fill(PageLayout& page, std::vector<Measured>::iterator first,
          std::vector<Measured>::iterator last, const Needs& needs, Fit fit) {
  page.rowsMm = std::move(fit.rowsMm);
  for (std::size_t i = 0; first + static_cast<std::ptrdiff_t>(i) != last; ++i) {
    Measured& m = *(first + static_cast<std::ptrdiff_t>(i));
    m.cell.step = fit.steps[i];
    m.cell.textMm = needs[i][fit.steps[i]] - kRowGapMm;
    page.cells.push_back(std::move(m.cell));
  }
}

}  // namespace

// The questions in two columns, numbered down the first and then the second, in rows whose
// heights are given in mm. A sheet shares the height of the columns among its rows, for room to
// work. A row whose question needs more takes it from the others.
PageLayout sheetLayout(const paperfiles::Paper& paper, const SheetOptions& options,
                       std::size_t version) {
  PageLayout page = pageHead(paper, options, false, version, false);
  std::vector<Measured> measured = measuredCells(paper, options, false, false, version);
  const Needs needs = needsOf(measured);
  const double list = listMmOf(page);
  const std::size_t rows = (measured.size() + sheet::kColumns - 1) / sheet::kColumns;
  const double share = std::min(kMostSheetRowMm, list / static_cast<double>(rows));
  std::optional<Fit> fit = fitWithin(needs, rows, share, list, kFontSteps.size() - 1, Flow::kRows);
  fill(page, measured.begin(), measured.end(), needs,
       fit ? std::move(*fit) : cutToFit(needs, rows, list, kFontSteps.size() - 1));
  return page;
}

// A key's rows are those of a full sheet where there is room. A key whose questions do not fit
// one page at 9 pt, even in the room kept for a teacher's edits, takes as many of them on its
// first page as fit there, in two columns, and the rest on the pages after it; a question that
// does not fit a page alone has one to itself.
std::vector<PageLayout> keyLayout(const paperfiles::Paper& paper, const SheetOptions& options,
                                  bool stackedFractions, std::size_t version) {
  std::vector<Measured> measured = measuredCells(paper, options, true, stackedFractions, version);
  const Needs needs = needsOf(measured);
  std::vector<PageLayout> pages;
  for (std::size_t start = 0; start < measured.size();) {
    PageLayout page = pageHead(paper, options, true, version, start > 0);
    const double list = listMmOf(page);
    const double share = list / kFullRows;
    const auto fitOf = [&](std::size_t count, double listMm) {
      const Needs part(needs.begin() + static_cast<std::ptrdiff_t>(start),
                       needs.begin() + static_cast<std::ptrdiff_t>(start + count));
      return fitWithin(part, (count + sheet::kColumns - 1) / sheet::kColumns, share, listMm,
                       sheet::kSmallestKeyStep, stackedFractions ? Flow::kColumns : Flow::kRows);
    };
    std::size_t count = measured.size() - start;
    // The room kept for a teacher's edits goes to the last answers rather than leave them a
    // page of their own.
    std::optional<Fit> fit = fitOf(count, list);
    if (!fit) {
      fit = fitOf(count, list + sheet::kEditRoomMm);
    }
    while (!fit && --count > 0) {
      fit = fitOf(count, list);
    }
    if (!fit) {
      count = 1;
      fit = cutToFit(Needs(1, needs[start]), 1, list, sheet::kSmallestKeyStep);
    }
    const auto first = measured.begin() + static_cast<std::ptrdiff_t>(start);
    fill(page, first, first + static_cast<std::ptrdiff_t>(count),
         Needs(needs.begin() + static_cast<std::ptrdiff_t>(start),
               needs.begin() + static_cast<std::ptrdiff_t>(start + count)),
         std::move(*fit));
    pages.push_back(std::move(page));
    start += count;
  }
  return pages;
}

std::size_t pagesOf(const paperfiles::Paper& paper, const SheetOptions& options,
                    bool stackedFractions) {
  std::size_t pages = 0;
  for (std::size_t v = 0; v < static_cast<std::size_t>(std::max(1, options.versions)); ++v) {
    pages += options.sheets ? 1 : 0;
    pages += options.keys ? keyLayout(paper, options, stackedFractions, v).size() : 0;
  }
  return pages;
}

namespace {

// FNV-1a, 64 bits: the same number from the same bytes on every machine.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

// SplitMix64: a generator defined by its arithmetic alone, which gives the same draws with every
// compiler and standard library (a std:: distribution may not).
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
  }

 private:
  std::uint64_t state_;
};

}  // namespace

std::vector<std::size_t> questionOrder(const paperfiles::Paper& paper, std::size_t version) {
  std::vector<std::size_t> order(paper.questions().size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (version == 0 || order.size() < 2) {
    return order;
  }
  std::uint64_t seed = 0xCBF29CE484222325ULL;
  for (const answers::Question& q : paper.questions()) {
    seed = fnv1a(q.text(), seed);
    seed = fnv1a("\n", seed);
  }
  SplitMix random(seed);
  const std::vector<std::size_t> original = order;
  while (order == original) {
    // Fisher and Yates's shuffle; the draw's slight bias towards small numbers is of no
    // matter for 30 questions.
    for (std::size_t i = order.size() - 1; i > 0; --i) {
      std::swap(order[i], order[random.next() % (i + 1)]);
    }
  }
  return order;
}

namespace {

// The number that `text` is, digits only, at most `most`; nothing otherwise.
std::optional<int> numberIn(std::string_view text, int most) {
  if (text.empty() || text.size() > 4 || (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    n = n * 10 + (c - '0');
  }
  return n <= most ? std::optional<int>(n) : std::nullopt;
}

int daysIn(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays.at(static_cast<std::size_t>(month - 1));
}

}  // namespace

std::optional<Date> dateOfName(const std::string& fileName) {
  std::string_view name = fileName;
  const std::string_view extension = ".txt";
  if (name.size() <= extension.size() || name.substr(name.size() - extension.size()) != extension) {
    return std::nullopt;
  }
  name.remove_suffix(extension.size());
  const auto copy = name.find('_');
  if (copy != std::string_view::npos) {
    const std::optional<int> number = numberIn(name.substr(copy + 1), 9999);
    if (!number || *number < 1) {
      return std::nullopt;
    }
    name = name.substr(0, copy);
  }
  // Year, month, day, hour, minute, second, and the most each may be.
  constexpr std::array<int, 6> kMost = {9999, 12, 31, 23, 59, 60};
  std::array<int, 6> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto dash = i + 1 < fields.size() ? name.find('-') : name.size();
    if (dash == std::string_view::npos) {
      return std::nullopt;
    }
    const std::optional<int> field = numberIn(name.substr(0, dash), kMost.at(i));
    if (!field) {
      return std::nullopt;
    }
    fields.at(i) = *field;
    name.remove_prefix(std::min(name.size(), dash + 1));
    if (i + 1 < fields.size() && name.empty()) {
      return std::nullopt;
    }
  }
  const Date date{fields[0], fields[1], fields[2]};
  if (date.year < 1 || date.month < 1 || date.day < 1 || date.day > daysIn(date.year, date.month)) {
    return std::nullopt;
  }
  return date;
}

std::string documentTitle(std::optional<answers::Level> common, const SheetOptions& options) {
  if (!options.title.empty()) {
    return options.title;
  }
  if (options.level) {
    return levelTitle(*options.level);
  }
  return common ? levelTitle(*common) : std::string("数学试卷");
}

}  // namespace print::sheets
