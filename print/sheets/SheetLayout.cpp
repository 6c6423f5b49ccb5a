#include "sheets/SheetLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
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

// The height of a key's row, that of a full sheet's, and the most a sheet's row gets when there
// are few questions.
constexpr double kKeyRowMm = sheet::kListMm / static_cast<double>(sheet::kMostRows);
constexpr double kMostSheetRowMm = 40;
// Kept clear below the text of each cell, so that a cell's last line never touches the next.
constexpr double kRowGapMm = 2;
// Part of a line left unused by the estimate, for fonts wider than it assumes.
constexpr double kLineSlack = 0.95;
constexpr double kTitleWidthMm = sheet::kPageWidthMm - 2 * sheet::kSideMarginMm;

}  // namespace

// The widest a character is in any of those fonts, in em: Latin letters, digits and signs
// under 0.6, a blank about 0.3; every other character (Chinese, ×, ÷, °, ², √, ≈) is taken as
// a whole em, which some fonts give them.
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

// The height a cell of `runs` needs at step `s`, the gap below it included.
double neededMm(const std::vector<Run>& runs, std::size_t s) {
  const sheet::FontStep& step = kFontSteps.at(s);
  const Lines lines = linesNeeded(runs, step);
  return lines.count * step.lineMm + lines.extraMm + kRowGapMm;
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

// A textbook form as an equation in the same 12 pt: as wide as its longer part, each radical
// sign about an em, and over a denominator as tall as a fraction; without one, a radical's bar
// still stands above the line's text.
constexpr double kRadicalsMm = 8;

Run formRun(const answers::RadicalForm& form) {
  double numeratorEm = form.negative() ? 0.6 : 0;
  for (const answers::RadicalForm::Term& term : form.terms()) {
    numeratorEm += 0.6 * static_cast<double>(term.coefficient.size() + term.radicand.size()) +
                   (term.radicand.empty() ? 0 : 1) + (&term == &form.terms().front() ? 0 : 1.8);
  }
  if (form.negative() && form.denominator().empty() && form.terms().size() > 1) {
    numeratorEm += 1.2;
  }
  const double em = std::max(numeratorEm, 0.6 * static_cast<double>(form.denominator().size()));
  Run run;
  run.mm = em * kFractionPt * kMmPerPt;
  run.tallMm = form.denominator().empty() ? kRadicalsMm : kFractionMm;
  return run;
}

// The words at the start of an answer that a writer sets as one equation, and its run.
struct MathWords {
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
      // Bold is a little wider.
      runs.back().em += 1.1 * textEm(piece);
    }
    cell.answer.push_back({piece, wraps});
    if (blank == std::string::npos) {
      return;
    }
    start = blank + 1;
    const std::string next = text.substr(start, text.find(' ', start) - start);
    wraps = cell.reason || next == "=" || next == "≈" ||
            ((next == "+" || next == "-") && !(math && word + 1 < math->words));
    if (wraps) {
      runs.push_back({});
    } else if (!(math && word + 1 < math->words)) {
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

// A long question wraps before an operator, never after it, and its last operator and term stay
// on one line with the blank or the answer.
Measured measuredCell(const answers::Question& q, std::size_t number, const SheetOptions& options,
                      bool answer, bool stackedFractions) {
  // Terms and operators alternate, one blank between each two. The blank before an operator is
  // a place to wrap, the one after it is not.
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
  cell.tail = texts.size() >= 3 ? texts.size() - 2 : 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i == 0 || wraps[i]) {
      runs.push_back({});
    }
    runs.back().em += textEm(texts[i]) + (i > 0 && !wraps[i] ? 0.3 : 0);
    cell.pieces.push_back({texts[i], wraps[i]});
  }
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

std::string titleOf(const paperfiles::Paper& paper, const SheetOptions& options) {
  if (!options.title.empty()) {
    return options.title;
  }
  const answers::Level level = options.level.value_or(paper.level());
  return std::string(papers::wordOfLevel(level)) + "数学试卷";
}

// The size of `title`: the largest that fits the width, or past the smallest one that is cut
// with "…".
std::size_t titleStepOf(const std::string& title) {
  std::size_t size = 0;
  const double em = textEm(title);
  while (size + 1 < sheet::kTitleSteps.size() &&
         em * sheet::kTitleSteps[size].pt * kMmPerPt > kTitleWidthMm * kLineSlack) {
    ++size;
  }
  return size;
}

// The step of each cell and the height of each row of a list.
struct Fit {
  std::vector<std::size_t> steps;
  std::vector<double> rowsMm;
};

using Needs = std::vector<std::array<double, kFontSteps.size()>>;

// The fit with the cells at `steps`: each row as high as its taller cell needs, and as
// `shareMm` where there is room. Nothing when the rows need more than the list's height.
std::optional<Fit> fitted(const Needs& needs, std::vector<std::size_t> steps, std::size_t rows,
                          double shareMm) {
  std::vector<double> rowNeeds(rows, 0.0);
  for (std::size_t i = 0; i < needs.size(); ++i) {
    // The first column holds the first `rows` cells, top to bottom.
    rowNeeds[i % rows] = std::max(rowNeeds[i % rows], needs[i][steps[i]]);
  }
  if (std::accumulate(rowNeeds.begin(), rowNeeds.end(), 0.0) > sheet::kListMm) {
    return std::nullopt;
  }
  // The largest share that all rows can have where their cells need less.
  Fit fit{std::move(steps), {}};
  for (double share = shareMm;; share -= 0.25) {
    fit.rowsMm.clear();
    for (const double need : rowNeeds) {
      fit.rowsMm.push_back(std::max(need, share));
    }
    if (share <= 0 ||
        std::accumulate(fit.rowsMm.begin(), fit.rowsMm.end(), 0.0) <= sheet::kListMm) {
      return fit;
    }
  }
}

// All cells at the largest step at which the rows fit the list, down to kSmallestPageStep, so
// that the questions of a page look alike. Past that, each cell at the largest step at which it
// needs at most a height, the largest that lets the rows fit: long questions shrink first, and
// alike. Past the smallest step the rows are cut to the list's height in proportion, and their
// cells hide what does not fit.
Fit fitOf(const std::vector<Measured>& cells, std::size_t rows, double shareMm) {
  Needs needs(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (std::size_t s = 0; s < kFontSteps.size(); ++s) {
      needs[i][s] = neededMm(cells[i].runs, s);
    }
  }
  for (std::size_t s = 0; s <= kSmallestPageStep; ++s) {
    if (auto fit = fitted(needs, std::vector<std::size_t>(cells.size(), s), rows, shareMm)) {
      return *fit;
    }
  }
  std::vector<std::size_t> steps(cells.size());
  for (double tallest = sheet::kListMm; tallest > 0; tallest -= 0.5) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      steps[i] = 0;
      while (steps[i] + 1 < kFontSteps.size() && needs[i][steps[i]] > tallest) {
        ++steps[i];
      }
    }
    if (auto fit = fitted(needs, steps, rows, shareMm)) {
      return *fit;
    }
  }
  Fit fit{std::vector<std::size_t>(cells.size(), kFontSteps.size() - 1),
          std::vector<double>(rows, 0.0)};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    fit.rowsMm[i % rows] = std::max(fit.rowsMm[i % rows], needs[i].back());
  }
  const double total = std::accumulate(fit.rowsMm.begin(), fit.rowsMm.end(), 0.0);
  std::transform(fit.rowsMm.begin(), fit.rowsMm.end(), fit.rowsMm.begin(),
                 [total](double row) { return row * sheet::kListMm / total; });
  return fit;
}

// The questions in two columns, numbered down the first and then the second, as in the file,
// in rows whose heights are given in mm. A sheet shares the height of the columns among its
// rows, for room to work; a key's rows are those of a full sheet. A row whose question needs
// more takes it from the others.
PageLayout layout(const paperfiles::Paper& paper, const SheetOptions& options, bool key,
                  bool stackedFractions) {
  PageLayout page;
  page.key = key;
  page.title = titleOf(paper, options) + (key ? " 参考答案" : "");
  page.titleStep = titleStepOf(page.title);
  page.schoolSigns = options.schoolSigns;
  page.fileName = paper.path().filename().string();
  page.questionCount = paper.questions().size();
  const std::size_t rows = (paper.questions().size() + sheet::kColumns - 1) / sheet::kColumns;
  std::vector<Measured> measured;
  measured.reserve(paper.questions().size());
  std::transform(paper.questions().begin(), paper.questions().end(), std::back_inserter(measured),
                 [&](const answers::Question& q) {
                   return measuredCell(q, measured.size() + 1, options, key, stackedFractions);
                 });
  Fit fit = fitOf(
      measured, rows,
      key ? kKeyRowMm : std::min(kMostSheetRowMm, sheet::kListMm / static_cast<double>(rows)));
  page.rowsMm = std::move(fit.rowsMm);
  for (std::size_t i = 0; i < measured.size(); ++i) {
    measured[i].cell.step = fit.steps[i];
    page.cells.push_back(std::move(measured[i].cell));
  }
  return page;
}

}  // namespace

PageLayout sheetLayout(const paperfiles::Paper& paper, const SheetOptions& options) {
  return layout(paper, options, false, false);
}

PageLayout keyLayout(const paperfiles::Paper& paper, const SheetOptions& options,
                     bool stackedFractions) {
  return layout(paper, options, true, stackedFractions);
}

std::string documentTitle(const paperfiles::Paper* first, const SheetOptions& options) {
  return first == nullptr ? std::string("数学试卷") : titleOf(*first, options);
}

}  // namespace print::sheets
