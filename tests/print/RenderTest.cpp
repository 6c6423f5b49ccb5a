#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <numeric>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HighGenerator.h"
#include "MiddleGenerator.h"
#include "PaperFormat.h"
#include "PrimaryGenerator.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"
#include "paperfiles/Paper.h"
#include "sheets/SheetLayout.h"

namespace {

using print::answers::Level;
using print::answers::Question;
using print::answers::Value;
using print::paperfiles::Paper;
using print_test::ProcessOutcome;
using print_test::ProcessRequest;
using print_test::run;
using print_test::ScratchTree;
using print_test::Seeded;
using test_support::paperFileText;

bool onPath(const std::string& tool) {
  return !test_support::findOnPath(tool).empty();
}

// Runs `requests` side by side to their ends: what each wrote to its standard error, one after
// the other.
std::string errorsOfAll(const std::vector<ProcessRequest>& requests) {
  std::vector<std::future<ProcessOutcome>> runs(requests.size());
  std::transform(requests.begin(), requests.end(), runs.begin(), [](const ProcessRequest& request) {
    return std::async(std::launch::async, [&request] { return test_support::runProcess(request); });
  });
  std::string errors;
  for (std::future<ProcessOutcome>& running : runs) {
    const ProcessOutcome outcome = running.get();
    errors += outcome.errors + outcome.ending;
  }
  return errors;
}

// The Chinese fonts the pages are printed in, each Debian package alone and all of them as a
// machine with every one of them has. The browser sees only these files, through a fontconfig
// file of the test, whatever else is installed.
struct FontCase {
  const char* name;
  const char* packages;
  std::vector<std::string> files;
  // How the fonts are named in a PDF (pdffonts), after the subset's prefix.
  std::vector<std::string> pdfNames;
  // Whether Chromium embeds a face of the case whole in a PDF, as a CID font.
  bool embedsWhole = true;
};

const std::vector<std::string> kNoto = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                        "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
                                        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"};
const std::string kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const std::string kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const std::string kUMing = "/usr/share/fonts/truetype/arphic/uming.ttc";
const std::string kOpenSymbol = "/usr/share/fonts/truetype/libreoffice/opens___.ttf";
// A Latin font, which every fontconfig has (fontconfig-config depends on fonts-dejavu-core or
// another): fonts-wqy-zenhei and fonts-arphic-uming lack the minus sign U+2212, which the
// browser then takes from it.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The case's name, for the failure messages.
void PrintTo(const FontCase& font, std::ostream* out) {
  *out << font.name;
}

std::vector<FontCase> fontCases() {
  std::vector<std::string> all = kNoto;
  all.insert(all.end(), {kMicroHei, kZenHei, kUMing});
  const std::vector<std::string> noto = {"NotoSansCJK", "NotoSerifCJK"};
  return {{"NotoSansCJK", "fonts-noto-cjk", kNoto, noto, false},
          {"WenQuanYiMicroHei", "fonts-wqy-microhei", {kMicroHei}, {"WenQuanYiMicroHei"}},
          {"WenQuanYiZenHei", "fonts-wqy-zenhei", {kZenHei}, {"WenQuanYiZenHei"}},
          {"ARPLUMing", "fonts-arphic-uming", {kUMing}, {"UMing"}},
          {"AllFour",
           "fonts-noto-cjk, fonts-wqy-microhei, fonts-wqy-zenhei and fonts-arphic-uming",
           all,
           {"NotoSansCJK", "NotoSerifCJK", "WenQuanYiMicroHei", "WenQuanYiZenHei", "UMing"}}};
}

std::vector<std::string> generated(QuestionGenerator& generator, int count) {
  std::vector<std::string> questions;
  questions.reserve(count);
  for (int i = 0; i < count; ++i) {
    questions.push_back(generator.generateQuestion());
  }
  return questions;
}

// Questions built to be wide or to have long answers, at each level: the largest numbers, the
// widest signs, chains of divisions by primes (long fractions, tiny decimals), products of
// hundreds (large values), and divisions by zero (无解 with a reason). Those that the reader
// does not take are left out by worstOf.
std::vector<std::string> builtQuestions(Level level) {
  const std::array<int, 8> primes = {97, 89, 83, 79, 73, 71, 67, 61};
  const std::array<const char*, 4> ops = {" * ", " / ", " + ", " - "};
  const std::array<const char*, 3> trig = {"tan", "sin", "cos"};
  std::vector<std::string> out;
  for (int i = 0; i < 64; ++i) {
    // Term t of question i: a prime, or 100, decorated as the level decorates.
    const auto term = [&](int t) {
      const int n = (i + t) % 5 == 0 ? 100 : primes[(i * 3 + t) % 8];
      switch (level) {
        case Level::Primary:
          return std::to_string(n);
        case Level::Middle:
          return (i + t) % 3 == 0 ? "√" + std::to_string(n) : std::to_string(n) + "²";
        case Level::High:
          return trig[(i + t) % 3] + std::to_string(n) + "°";
      }
      return std::string();
    };
    std::string divisions = (i % 4 == 0 ? std::string("1") : term(0));
    std::string mixed = term(0);
    std::string products = "100";
    for (int t = 1; t < 5; ++t) {
      divisions += " / " + term(t);
      mixed += ops[(i + t) % 4] + term(t);
      products += " * " + (t == 4 ? term(t) : "100");
    }
    out.push_back(divisions + " = ?");
    out.push_back(mixed + " = ?");
    out.push_back(products + " = ?");
    if (level == Level::Primary) {
      out.push_back("(" + term(0) + " - " + term(1) + ") * " + term(2) + " / " + term(3) + " / " +
                    term(4) + " = ?");
      out.push_back(term(0) + " / " + term(1) + " / (" + term(2) + " - " + term(2) + ") = ?");
    } else if (level == Level::High) {
      out.push_back("tan90° / " + term(1) + " * " + term(2) + " = ?");
      out.push_back(term(0) + " / (sin30° * 2 - 1) = ?");
    }
  }
  return out;
}

// The 30 questions of the level that are widest on a sheet, or whose key rows are widest, from
// the built ones and from 1,000 generated ones. Width is in bytes, in which a wide sign counts
// more than a digit. A key takes at most 10 of each kind of answer (a rational value, an
// approximate one, 无解), so that it holds the widest of each.
std::vector<std::string> worstOf(Level level, QuestionGenerator& generator, bool answers) {
  std::vector<std::string> candidates = builtQuestions(level);
  const auto more = generated(generator, 1000);
  candidates.insert(candidates.end(), more.begin(), more.end());
  struct Measured {
    std::size_t width;
    int kind;
    std::string text;
  };
  std::vector<Measured> measured;
  for (const std::string& text : candidates) {
    try {
      const Question q(text);
      if (q.level() != level) {
        continue;
      }
      const Value& v = q.value();
      const std::size_t width = q.expression(true).size();
      const int kind = !v.hasValue() ? 0 : v.exact() ? 1 : 2;
      measured.push_back({answers ? width + v.answerText().size() : width, kind, text});
    } catch (const std::invalid_argument&) {
      // Not a question the reader takes; the others make the paper.
    }
  }
  std::sort(measured.begin(), measured.end(), [](const Measured& a, const Measured& b) {
    return a.width != b.width ? a.width > b.width : a.text < b.text;
  });
  std::vector<std::string> worst;
  std::array<int, 3> kinds{};
  for (const int most : {10, 30}) {
    for (const Measured& m : measured) {
      if (worst.size() < 30 && (!answers || kinds.at(m.kind) < most) &&
          std::find(worst.begin(), worst.end(), m.text) == worst.end()) {
        worst.push_back(m.text);
        ++kinds.at(m.kind);
      }
    }
  }
  return worst;
}

// Questions as a teacher writes them by hand, up to twenty terms, nine-digit numbers, groups
// under roots and squares, any angle: every one must still be printed in full.
std::vector<std::string> teacherWritten() {
  std::vector<std::string> questions = {"(12 + 5) * 3 - (4 + 2) = ?",
                                        "(1 - 4)² = ?",
                                        "√(16 + 9) = ?",
                                        "((2 + 3) * 4) = ?",
                                        "sin180° + cos0° - tan360° = ?",
                                        "√7 * sin1° = ?",
                                        "√(1 + √2) / (cos60° + √16) = ?",
                                        "123456789 * 987654321 - 999999999 / 7 = ?",
                                        "(123456789 + 987654321) / (√(2 * 8) - 4) = ?",
                                        "tan359° * √(2 * 8) / (cos60° + √16) - (√2)² = ?"};
  const std::array<const char*, 4> ops = {" + ", " * ", " - ", " / "};
  for (int q = 0; questions.size() < 30; ++q) {
    // Twenty three-digit terms, or ten nine-digit ones in pairs of parentheses.
    std::string text =
        q % 2 == 0 ? std::to_string(101 + q * 37) : "(" + std::to_string(900000001 + q);
    for (int t = 1; t < (q % 2 == 0 ? 20 : 10); ++t) {
      if (q % 2 == 0) {
        text += ops.at((q + t) % 4) + std::to_string(101 + (q * 37 + t * 53) % 899);
      } else {
        text += (t % 2 == 1 ? " + " : ") * (") + std::to_string(900000001 + q * 7 + t * 13);
      }
    }
    questions.push_back(text + (q % 2 == 0 ? "" : ")") + " = ?");
  }
  return questions;
}

// Every paper the pages are checked on: of each level the widest questions, the longest
// answers, and generated papers of 30 and of 11 questions (an odd count, taller rows), and
// the questions a teacher wrote.
std::vector<std::vector<std::string>> papersToPrint() {
  Seeded<PrimaryGenerator> primary(20261223);
  Seeded<MiddleGenerator> middle(20261224);
  Seeded<HighGenerator> high(20261225);
  const std::array<std::pair<Level, QuestionGenerator*>, 3> levels = {
      {{Level::Primary, &primary}, {Level::Middle, &middle}, {Level::High, &high}}};
  std::vector<std::vector<std::string>> papers;
  for (const auto& [level, generator] : levels) {
    papers.push_back(worstOf(level, *generator, false));
    papers.push_back(worstOf(level, *generator, true));
    papers.push_back(generated(*generator, 30));
    papers.push_back(generated(*generator, 11));
  }
  papers.push_back(teacherWritten());
  return papers;
}

// The page's text without any blank, so that wrapped lines still hold whole questions.
std::string squeezed(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\xC2\xA0") == 0) {
      ++i;
    } else if (text[i] != ' ' && text[i] != '\n' && text[i] != '\t' && text[i] != '\f') {
      out += text[i];
    }
  }
  return out;
}

// `answer` as the key prints it, its exponents raised ordinary digits and minus signs (10⁻⁶ as
// 10−6), every minus sign U+2212, unless it is a reason, which keeps the question's ².
std::string plainExponents(const std::string& answer) {
  if (answer.rfind("无解", 0) == 0) {
    return print::sheets::withMinusSigns(answer);
  }
  const std::array<std::string, 11> raised = {"⁰", "¹", "²", "³", "⁴", "⁵",
                                              "⁶", "⁷", "⁸", "⁹", "⁻"};
  std::string out = answer;
  for (std::size_t d = 0; d < raised.size(); ++d) {
    for (auto at = out.find(raised.at(d)); at != std::string::npos; at = out.find(raised.at(d))) {
      out.replace(at, raised.at(d).size(), d == 10 ? "-" : std::to_string(d));
    }
  }
  return print::sheets::withMinusSigns(out);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The value of attribute `name` of the element that starts at `at`.
double attribute(const std::string& text, std::size_t at, const std::string& name) {
  const auto start = text.find(name + "=\"", at) + name.size() + 2;
  return std::stod(text.substr(start, text.find('"', start) - start));
}

// Run in the page before its layout is read back: marks every page and every question whose
// content does not fit its box, which the box would hide, and every blank of a sheet that does
// not stand on the line of the question's "=" before it.
const char* const kOverflowCheck = R"(<script>
for (const box of document.querySelectorAll('.page, li')) {
  if (box.scrollHeight > box.clientHeight + 1 || box.scrollWidth > box.clientWidth + 1) {
    box.setAttribute('data-overflows', '');
  }
}
for (const blank of document.querySelectorAll('.blank')) {
  const before = blank.previousSibling;
  const sign = document.createRange();
  sign.setStart(before, before.length - 2);
  sign.setEnd(before, before.length - 1);
  const at = sign.getBoundingClientRect();
  const line = blank.getBoundingClientRect();
  if (sign.toString() !== '=' || line.top > at.bottom || line.bottom < at.top) {
    blank.closest('li').setAttribute('data-blank-alone', '');
  }
}
</script>
)";

// One of the largest papers the reader takes: 30 questions of 64 nine-digit numbers each, which
// a key cannot show whole but which must keep to their pages all the same.
std::vector<std::string> largestQuestions() {
  const std::array<const char*, 4> ops = {" * ", " + ", " / ", " - "};
  std::vector<std::string> largest;
  for (int q = 0; q < 30; ++q) {
    std::string text = std::to_string(999999999 - q);
    for (int t = 1; t < 64; ++t) {
      text.append(ops.at((q + t) % 4)).append(std::to_string(999999999 - q - t));
    }
    largest.push_back(text + " = ?");
  }
  return largest;
}

// The papers in the fonts of one case, for the readers that lay them out: a fontconfig file of
// the test's own that knows only the case's font files, and the papers written in a folder.
class FontFixture : public testing::TestWithParam<FontCase> {
 protected:
  // Skips the test where a font file of the case is missing. `alongside` are font files that
  // every reader of the test's own has, beside the case's.
  void prepare(const std::vector<std::string>& alongside = {}) {
    FontCase font = GetParam();
    font.files.insert(font.files.end(), alongside.begin(), alongside.end());
    for (const std::string& file : font.files) {
      if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << file << " is missing (Debian package " << font.packages << ")";
      }
    }
    // Only the case's font files, in a directory of the test, with a font cache of the test's
    // own. LibreOffice follows no symbolic link in a font folder: the files are hard links
    // where the file system allows, copies otherwise.
    std::filesystem::create_directory(dir_ / "fonts");
    for (const std::string& file : font.files) {
      const auto copy = dir_ / "fonts" / std::filesystem::path(file).filename();
      std::error_code ec;
      std::filesystem::create_hard_link(file, copy, ec);
      if (ec) {
        std::filesystem::copy_file(file, copy);
      }
    }
    print_test::writeFile(
        dir_ / "fonts.conf",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n  <dir>" +
            (dir_ / "fonts").string() + "</dir>\n  <cachedir>" + (dir_ / "font-cache").string() +
            "</cachedir>\n</fontconfig>\n");
    // Fontconfig, as the browser and LibreOffice read it, knows these files and nothing else.
    ProcessRequest list = inFonts({"fc-list", "--format", "%{file}\\n"});
    const auto known = test_support::runProcess(list);
    ASSERT_EQ(known.status, 0) << known.errors;
    ASSERT_FALSE(known.output.empty()) << "fc-list finds no font in " << (dir_ / "fonts");
    for (std::size_t at = 0; at < known.output.size(); at = known.output.find('\n', at) + 1) {
      ASSERT_EQ(
          known.output.compare(at, (dir_ / "fonts/").string().size(), (dir_ / "fonts/").string()),
          0)
          << known.output;
    }

    papers_ = papersToPrint();
    std::filesystem::create_directory(dir_ / "papers");
    for (std::size_t p = 0; p < papers_.size(); ++p) {
      print_test::writeFile(dir_ / paperName(p), paperFileText(papers_[p]));
    }
    print_test::writeFile(dir_ / "largest/a.txt", paperFileText(largestQuestions()));
  }

  // `command`, run in the case's directory with the case's fonts only.
  ProcessRequest inFonts(std::vector<std::string> command) const {
    ProcessRequest request;
    request.command = std::move(command);
    request.directory = dir_.root();
    request.environment = {"FONTCONFIG_FILE=" + (dir_ / "fonts.conf").string()};
    request.timeoutSeconds = 120;
    return request;
  }

  // Paper p's file; the names sort in the order of the papers.
  static std::string paperName(std::size_t p) {
    return "papers/" + std::string(1, static_cast<char>('a' + p)) + ".txt";
  }

  // Where paper p's pages are in a document of all the papers with their keys, as the layout
  // sets them (`stacked`: a key's fractions as a Word document stacks them): its sheet, then its
  // key on one page or more. Counted from 1.
  struct PaperPages {
    int sheet;
    int keys;
  };
  std::vector<PaperPages> pagesOfPapers(bool stacked) const {
    print::sheets::SheetOptions options;
    options.keys = true;
    std::vector<PaperPages> pages;
    int next = 1;
    for (std::size_t p = 0; p < papers_.size(); ++p) {
      const int ofPaper = static_cast<int>(
          print::sheets::pagesOf(Paper::read(dir_ / paperName(p)), options, stacked));
      pages.push_back({next, ofPaper - 1});
      next += ofPaper;
    }
    return pages;
  }
  std::size_t pageCount(bool stacked = false) const {
    const std::vector<PaperPages> pages = pagesOfPapers(stacked);
    return std::accumulate(pages.begin(), pages.end(), std::size_t{0},
                           [](std::size_t sum, const PaperPages& paper) {
                             return sum + static_cast<std::size_t>(paper.keys) + 1;
                           });
  }
  // The text of paper p's key, all its pages.
  std::string keyText(const PaperPages& pages) const {
    std::string text;
    for (int k = 1; k <= pages.keys; ++k) {
      text += columnsText(pages.sheet + k);
    }
    return text;
  }

  // The text of `page` of `pdf`, its left column and then its right one, so that the two
  // columns do not interleave. LibreOffice draws a sign that the case's font lacks (the minus
  // sign of fonts-wqy-zenhei and fonts-arphic-uming) in a font of its own after the rest of its
  // line, out of the text's order: on its pages (laysOutLines_) the minus signs are left out
  // here, and counted by minusSigns. `head`: whether the page starts with a title, as every page
  // of the layout does, and not a page on which LibreOffice continues a sheet too long for one.
  std::string columnsText(int page, const std::string& pdf = "sheets.pdf", bool head = true) const {
    // The head of the page across its width, which LibreOffice may draw among the questions of
    // the second column, then the columns.
    const auto part = [&](const char* x, const char* y, const char* width, const char* height) {
      return run(dir_, {"pdftotext", "-raw", "-f", std::to_string(page), "-l", std::to_string(page),
                        "-x", x, "-y", y, "-W", width, "-H", height, pdf, "-"})
          .output;
    };
    const char* const top = laysOutLines_ && head ? "130" : "0";
    const char* const height = laysOutLines_ && head ? "712" : "842";
    const std::string text = (laysOutLines_ && head ? part("0", "0", "595", "130") : "") +
                             part("0", top, "297", height) + part("298", top, "297", height);
    return laysOutLines_ ? withoutMinus(squeezed(text)) : squeezed(text);
  }

  // The text of the expression of `q` as a page shows it, without blanks, and without minus
  // signs on LibreOffice's pages (columnsText).
  std::string shownExpression(const Question& q) const {
    const std::string shown = print::sheets::withMinusSigns(squeezed(q.expression(true)));
    return laysOutLines_ ? withoutMinus(shown) : shown;
  }

  static std::string withoutMinus(std::string text) {
    for (auto at = text.find("\u2212"); at != std::string::npos; at = text.find("\u2212", at)) {
      text.erase(at, std::string("\u2212").size());
    }
    return text;
  }

  // How many minus signs `page` of `pdf` shows, in any order.
  std::size_t minusSigns(int page, const std::string& pdf) const {
    return count(
        run(dir_, {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"})
            .output,
        "\u2212");
  }

  // Whether `pdf` has one A4 page for each sheet and the layout's pages for each key.
  void expectOneA4PageEach(const std::string& pdf, bool stacked = false) const {
    const auto info = run(dir_, {"pdfinfo", "-f", "1", "-l", "1000", pdf});
    EXPECT_NE(info.output.find("Pages:           " + std::to_string(pageCount(stacked)) + "\n"),
              std::string::npos)
        << info.output;
    EXPECT_EQ(count(info.output, "pts (A4)"), pageCount(stacked)) << info.output;
  }

  const ScratchTree dir_ = print_test::scratch();
  std::vector<std::vector<std::string>> papers_;
  // Whether the pages are LibreOffice's (columnsText).
  bool laysOutLines_ = false;
};

// The HTML page printed by the headless browser, as a teacher prints it.
class RenderTest : public FontFixture {
 protected:
  void SetUp() override {
    if (!onPath("chromium")) {
      GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
    }
    if (!onPath("pdfinfo") || !onPath("pdftotext")) {
      GTEST_SKIP() << "pdfinfo and pdftotext are not installed (Debian package poppler-utils)";
    }
    prepare({kDejaVu});
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    const auto outcome =
        run(dir_, {MATHPAPER_PRINT_EXECUTABLE, "--answers", "-o", "sheets.html", "papers"});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
  }

  // The headless browser on `page`, in the case's font only, with a fresh profile and no
  // network; without the sandbox only where root cannot have one. `what` is what it makes.
  ProcessRequest browser(const std::string& page, const std::vector<std::string>& what) const {
    const auto profile = dir_ / ("profile-" + page);
    std::vector<std::string> command = {"chromium",
                                        "--headless",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + profile.string()};
    if (geteuid() == 0) {
      command.emplace_back("--no-sandbox");
    }
    command.insert(command.end(), what.begin(), what.end());
    command.push_back("file://" + (dir_ / page).string());
    return inFonts(command);
  }

  // What prints `name`.html to `name`.pdf as a teacher's browser would, with its default
  // header and footer setting unless `noHeaderFooter`.
  ProcessRequest printing(const std::string& name, bool noHeaderFooter) const {
    std::vector<std::string> what;
    if (noHeaderFooter) {
      what.emplace_back("--no-pdf-header-footer");
    }
    what.push_back("--print-to-pdf=" + name + ".pdf");
    return browser(name + ".html", what);
  }
};

TEST_P(RenderTest, PrintsEachSheetAndKeyOnOneA4PageHoldingEveryQuestionAndAnswer) {
  // The layout read back with every box that overflows marked, beside the printed pages.
  std::string page = print_test::readFile(dir_ / "sheets.html");
  page.insert(page.rfind("</body>"), kOverflowCheck);
  print_test::writeFile(dir_ / "checked.html", page);
  ProcessRequest dump = browser("checked.html", {"--dump-dom"});
  dump.outputFile = "dom.html";
  // The PDF as mathpaper-print has the browser print it.
  const std::string errors =
      errorsOfAll({dump, inFonts({MATHPAPER_PRINT_EXECUTABLE, "--answers", "--format", "pdf", "-o",
                                  "sheets.pdf", "papers"})});
  ASSERT_TRUE(std::filesystem::exists(dir_ / "sheets.pdf")) << errors;
  const std::string dom = print_test::readFile(dir_ / "dom.html");
  ASSERT_NE(dom.find("</body>"), std::string::npos) << errors;
  for (auto at = dom.find("data-overflows=\"\""); at != std::string::npos;
       at = dom.find("data-overflows=\"\"", at + 1)) {
    ADD_FAILURE() << "its box hides part of " << dom.substr(at, dom.find("</li>", at) - at);
  }
  for (auto at = dom.find("data-blank-alone=\"\""); at != std::string::npos;
       at = dom.find("data-blank-alone=\"\"", at + 1)) {
    ADD_FAILURE() << "its blank is not on the line of its \"=\": "
                  << dom.substr(at, dom.find("</li>", at) - at);
  }

  expectOneA4PageEach("sheets.pdf");
  // Without the browser's header and footer: no address of the page, no time or date (the pages
  // hold no ':').
  const std::string text = run(dir_, {"pdftotext", "sheets.pdf", "-"}).output;
  EXPECT_EQ(text.find(':'), std::string::npos) << text;
  EXPECT_EQ(text.find("page.html"), std::string::npos) << text;
  // The PDF's title names the papers' levels: they are of all three.
  EXPECT_NE(run(dir_, {"pdfinfo", "sheets.pdf"}).output.find("Title:           数学试卷\n"),
            std::string::npos);
  // Its fonts embedded whole, as CID fonts, where the case has a face the browser so embeds:
  // it embeds the CFF faces of Noto Sans CJK, and a bold it makes up, as Type 3 fonts, which a
  // printer's preflight check rejects.
  const std::string fonts = run(dir_, {"pdffonts", "sheets.pdf"}).output;
  if (GetParam().embedsWhole) {
    EXPECT_EQ(fonts.find("Type 3"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
  }
  const std::vector<PaperPages> pages = pagesOfPapers(false);
  for (std::size_t p = 0; p < papers_.size(); ++p) {
    const Paper paper = Paper::read(dir_ / paperName(p));
    const std::string sheet = columnsText(pages[p].sheet);
    const std::string key = keyText(pages[p]);
    EXPECT_NE(sheet.find("姓名"), std::string::npos) << "sheet " << p + 1;
    EXPECT_EQ(sheet.find("参考答案"), std::string::npos) << "sheet " << p + 1;
    EXPECT_NE(key.find("参考答案"), std::string::npos) << "key " << p + 1;
    EXPECT_EQ(key.find("姓名"), std::string::npos) << "key " << p + 1;
    int number = 1;
    for (const Question& q : paper.questions()) {
      const std::string numbered = std::to_string(number++).append(".").append(
          print::sheets::withMinusSigns(squeezed(q.expression(true))));
      EXPECT_NE(sheet.find(numbered + "="), std::string::npos) << numbered << "\n" << sheet;
      const std::string answer = plainExponents(squeezed(q.value().answerText()));
      const std::string keyed =
          std::string(numbered).append(answer.rfind("≈", 0) == 0 ? "" : "=").append(answer);
      EXPECT_NE(key.find(keyed), std::string::npos) << keyed << "\n" << key;
    }
  }
}

// The page's fonts name, after the Chinese ones, a face with the minus sign that fonts-wqy-zenhei
// and fonts-arphic-uming lack, which every Debian has: fontconfig depends on fonts-dejavu-core.
TEST(PageFontTest, NamesAFaceWithTheMinusSignThatEveryDebianHas) {
  if (!onPath("fc-list") || !std::filesystem::exists(kDejaVu)) {
    GTEST_SKIP() << "fc-list or " << kDejaVu << " is missing (Debian packages fontconfig and "
                 << "fonts-dejavu-core)";
  }
  const ScratchTree dir = print_test::scratch();
  print_test::writeFile(dir / "a.txt", paperFileText({"1 - 2 = ?"}));
  ASSERT_EQ(run(dir, {MATHPAPER_PRINT_EXECUTABLE, "-o", "page.html", "a.txt"}).status, 0);
  const std::string page = print_test::readFile(dir / "page.html");
  const auto from = page.find("font-family:", page.find("html {"));
  ASSERT_NE(from, std::string::npos) << page;
  const std::string list = page.substr(from, page.find(';', from) - from);
  // Fontconfig, knowing DejaVu Sans alone, finds a named face with U+2212 among it.
  print_test::writeFile(dir / "fonts.conf",
                        "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                            std::filesystem::path(kDejaVu).parent_path().string() +
                            "</dir><cachedir>" + (dir / "font-cache").string() +
                            "</cachedir></fontconfig>\n");
  std::string found;
  static const std::regex quoted("\"([^\"]+)\"");
  for (auto at = std::sregex_iterator(list.begin(), list.end(), quoted);
       at != std::sregex_iterator(); ++at) {
    ProcessRequest query;
    query.command = {"fc-list", (*at)[1].str() + ":charset=2212", "family"};
    query.directory = dir.root();
    query.environment = {"FONTCONFIG_FILE=" + (dir / "fonts.conf").string()};
    found += test_support::runProcess(query).output;
  }
  EXPECT_NE(found.find("DejaVu Sans"), std::string::npos) << list;
}

TEST_P(RenderTest, ShowsNoBrowserHeaderOrFooterAndKeepsTheMarginsWithDefaultSettings) {
  // Beside the papers, one of the largest papers the reader takes.
  const auto made =
      run(dir_, {MATHPAPER_PRINT_EXECUTABLE, "--answers", "-o", "largest.html", "largest"});
  ASSERT_EQ(made.status, 0) << made.errors;

  // And the largest paper as A卷 and B卷 through mathpaper-print, whose check of the PDF counts
  // the pages of keys that run over many.
  const std::string errors =
      errorsOfAll({printing("sheets", false), printing("largest", false),
                   inFonts({MATHPAPER_PRINT_EXECUTABLE, "--answers", "--versions", "2", "--format",
                            "pdf", "-o", "versions.pdf", "largest"})});
  ASSERT_TRUE(std::filesystem::exists(dir_ / "sheets.pdf")) << errors;
  ASSERT_TRUE(std::filesystem::exists(dir_ / "largest.pdf")) << errors;
  ASSERT_TRUE(std::filesystem::exists(dir_ / "versions.pdf")) << errors;
  const auto info = run(dir_, {"pdfinfo", "sheets.pdf"});
  EXPECT_NE(info.output.find("Pages:           " + std::to_string(pageCount()) + "\n"),
            std::string::npos)
      << info.output;
  // Its sheet on one page, and its key, at 9 pt or more, on the pages the layout gives it.
  print::sheets::SheetOptions withKeys;
  withKeys.keys = true;
  const std::size_t largestPages =
      print::sheets::pagesOf(Paper::read(dir_ / "largest/a.txt"), withKeys, false);
  EXPECT_GT(largestPages, 2U);
  const auto largestInfo = run(dir_, {"pdfinfo", "-f", "1", "-l", "1000", "largest.pdf"});
  EXPECT_NE(largestInfo.output.find("Pages:           " + std::to_string(largestPages) + "\n"),
            std::string::npos)
      << largestInfo.output;
  EXPECT_EQ(count(largestInfo.output, "pts (A4)"), largestPages) << largestInfo.output;
  EXPECT_NE(run(dir_, {"pdfinfo", "versions.pdf"})
                .output.find("Pages:           " + std::to_string(2 * largestPages) + "\n"),
            std::string::npos);

  // No word within 10 mm of an edge: neither a header or footer nor the page's own text.
  const double margin = 10 / 25.4 * 72;
  const std::string boxes = run(dir_, {"pdftotext", "-bbox", "sheets.pdf", "-"}).output;
  std::size_t words = 0;
  int number = 1;
  for (auto page = boxes.find("<page "); page != std::string::npos; ++number) {
    const double width = attribute(boxes, page, "width");
    const double height = attribute(boxes, page, "height");
    const auto next = boxes.find("<page ", page + 1);
    std::string outside;
    for (auto word = boxes.find("<word ", page); word < next;
         word = boxes.find("<word ", word + 1)) {
      ++words;
      if (attribute(boxes, word, "xMin") < margin || attribute(boxes, word, "yMin") < margin ||
          attribute(boxes, word, "xMax") > width - margin ||
          attribute(boxes, word, "yMax") > height - margin) {
        outside += boxes.substr(word, boxes.find("</word>", word) - word) + "\n";
      }
    }
    EXPECT_EQ(outside, "") << "page " << number;
    page = next;
  }
  EXPECT_GT(words, 0U);

  // Nor anywhere the address, a time or the date (the pages hold no ':'), nor a page count,
  // which the sheets, written with × and ÷, could not hold otherwise.
  const std::string text = run(dir_, {"pdftotext", "sheets.pdf", "-"}).output;
  EXPECT_EQ(text.find(':'), std::string::npos) << text;
  EXPECT_EQ(text.find("sheets.html"), std::string::npos) << text;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The short date as browsers print it, 12/23/26.
  const std::string date = std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) +
                           "/" + std::to_string(local.tm_year % 100);
  EXPECT_EQ(text.find(date), std::string::npos) << text;
  for (const PaperPages& pages : pagesOfPapers(false)) {
    const std::string sheet = columnsText(pages.sheet);
    EXPECT_EQ(sheet.find('/'), std::string::npos) << sheet;
  }
}

// A word of a PDF page and its box, in points from the page's top left corner.
struct Word {
  std::string text;
  double left, top, right, bottom;
};

// The word that starts nearest after `number` on its line, or null when there is none.
const Word* nextOnTheLine(const Word& number, const std::vector<Word>& words) {
  const Word* next = nullptr;
  for (const Word& w : words) {
    const bool after = w.left > number.right && w.left < number.right + 40;
    const bool level = w.top < number.bottom && w.bottom > number.top;
    if (after && level && (next == nullptr || w.left < next->left)) {
      next = &w;
    }
  }
  return next;
}

// The Word document laid out by LibreOffice Writer, as a teacher's Writer or a print shop lays it
// out, converted to PDF by one LibreOffice for both documents.
class WordRenderTest : public FontFixture {
 protected:
  void SetUp() override {
    if (!onPath("soffice")) {
      GTEST_SKIP() << "LibreOffice Writer is not installed (Debian package "
                      "libreoffice-writer-nogui)";
    }
    if (!onPath("pdfinfo") || !onPath("pdftotext") || !onPath("pdffonts")) {
      GTEST_SKIP() << "pdfinfo, pdftotext and pdffonts are not installed (Debian package "
                      "poppler-utils)";
    }
    laysOutLines_ = true;
    // LibreOffice's own font of mathematical signs, which every LibreOffice has.
    prepare({kOpenSymbol});
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    const auto outcome = print_test::runEach(
        dir_, {{MATHPAPER_PRINT_EXECUTABLE, "--answers", "-o", "sheets.docx", "papers"},
               {MATHPAPER_PRINT_EXECUTABLE, "--answers", "-o", "largest.docx", "largest"}});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
  }

  // Converts the Word document `name`.docx to `name`.pdf with LibreOffice, with a profile of
  // the test's own.
  void convert(const std::string& name) const {
    ProcessRequest convert = inFonts(
        {"soffice", "-env:UserInstallation=file://" + (dir_ / "office").string(), "--headless",
         "--convert-to", "pdf", "--outdir", dir_.root().string(), name + ".docx"});
    convert.timeoutSeconds = 300;
    const auto converted = test_support::runProcess(convert);
    ASSERT_TRUE(std::filesystem::exists(dir_ / (name + ".pdf")))
        << converted.output << converted.errors << converted.ending;
  }

  // The fonts `pdf` draws its text in, without the subset's prefix.
  std::vector<std::string> fontsOf(const std::string& pdf) const {
    std::istringstream lines(run(dir_, {"pdffonts", pdf}).output);
    std::vector<std::string> fonts;
    for (std::string line; std::getline(lines, line);) {
      const auto plus = line.find('+');
      if (plus != std::string::npos && plus < line.find(' ')) {
        fonts.push_back(line.substr(plus + 1, line.find(' ') - plus - 1));
      }
    }
    return fonts;
  }

  // The words pdftotext finds on `page` of `pdf`, with their boxes.
  std::vector<Word> wordsOn(int page, const std::string& pdf) const {
    const std::string boxes = run(dir_, {"pdftotext", "-bbox", "-f", std::to_string(page), "-l",
                                         std::to_string(page), pdf, "-"})
                                  .output;
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto at = std::sregex_iterator(boxes.begin(), boxes.end(), word);
         at != std::sregex_iterator(); ++at) {
      const std::smatch& m = *at;
      words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
  }

  // The number of pages of `pdf`.
  int pagesOf(const std::string& pdf) const {
    const std::string info = run(dir_, {"pdfinfo", pdf}).output;
    const auto at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
  }
};

// What of `value`'s answer a key shows whatever way the reader sets its mathematics: each number in
// it, without its sign, which a formula sets as a minus of its own, and each root of a textbook
// form as the radical sign before its radicand ("3042√22" of 3042√22/11), which LibreOffice draws
// in its own font of signs.
std::vector<std::string> numbersOf(const Value& value) {
  const std::string text = plainExponents(value.answerText());
  if (text.rfind("无解", 0) == 0) {
    return {squeezed(text)};
  }
  std::vector<std::string> numbers;
  if (const auto& form = value.keyAnswer().form) {
    for (const auto& term : form->terms()) {
      if (!term.radicand.empty()) {
        numbers.push_back(term.coefficient + "√" + term.radicand);
      }
    }
  }
  std::string number;
  for (const char c : text + " ") {
    if ((c >= '0' && c <= '9') || (c == '.' && !number.empty())) {
      number += c;
    } else if (!number.empty()) {
      numbers.push_back(number);
      number.clear();
    }
  }
  return numbers;
}

TEST_P(WordRenderTest, LaysOutEachSheetAndKeyOnOneA4PageInTheCasesFont) {
  ASSERT_NO_FATAL_FAILURE(convert("sheets"));
  expectOneA4PageEach("sheets.pdf", true);
  // The text in the case's fonts, the signs of the equations perhaps in LibreOffice's own.
  const FontCase& fontCase = GetParam();
  std::vector<std::string> names = fontCase.pdfNames;
  names.emplace_back("OpenSymbol");
  const std::vector<std::string> fonts = fontsOf("sheets.pdf");
  for (const std::string& font : fonts) {
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [&font](const std::string& name) { return font.rfind(name, 0) == 0; }))
        << "drawn in " << font;
  }
  EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(), [](const std::string& font) {
    return font.rfind("OpenSymbol", 0) != 0;
  })) << "no text in the case's font";
  const std::vector<PaperPages> pages = pagesOfPapers(true);
  for (std::size_t p = 0; p < papers_.size(); ++p) {
    const Paper paper = Paper::read(dir_ / paperName(p));
    const std::string sheet = columnsText(pages[p].sheet);
    const std::string key = keyText(pages[p]);
    EXPECT_NE(sheet.find("姓名"), std::string::npos) << "sheet " << p + 1;
    EXPECT_NE(key.find("参考答案"), std::string::npos) << "key " << p + 1;
    // What is not on the page, listed once for the page.
    std::size_t minus = 0;
    std::string missingOnSheet;
    std::string missingOnKey;
    int number = 1;
    for (const Question& q : paper.questions()) {
      const std::string numbered = std::to_string(number++).append(".");
      const std::string question = numbered + shownExpression(q) + "=";
      minus += count(print::sheets::withMinusSigns(q.expression(true)), "\u2212");
      if (sheet.find(question) == std::string::npos) {
        missingOnSheet += question + "\n";
      }
      std::vector<std::string> parts = numbersOf(q.value());
      parts.insert(parts.begin(), numbered);
      for (const std::string& part : parts) {
        if (key.find(withoutMinus(part)) == std::string::npos) {
          missingOnKey.append(numbered).append(" ").append(part).append("\n");
        }
      }
    }
    EXPECT_EQ(missingOnSheet, "") << "sheet " << p + 1 << ":\n" << sheet;
    EXPECT_EQ(minusSigns(pages[p].sheet, "sheets.pdf"), minus) << "sheet " << p + 1;
    EXPECT_EQ(missingOnKey, "") << "key " << p + 1 << ":\n" << key;
    // A generated paper's questions spread over the rows the layout gave them, which run from
    // 51 mm below the page's top (the margin, the title, the source and the blanks) to 256 mm
    // (the margin and the room for a teacher's edits at the foot): the lowest stands in their
    // last quarter, not crowded at the top of the page.
    if (p % 4 == 2) {
      double lowest = 0;
      for (const Word& w : wordsOn(pages[p].sheet, "sheets.pdf")) {
        lowest = std::max(lowest, w.bottom * 25.4 / 72);
      }
      EXPECT_GE(lowest, 256 - (256 - 51) / 4.0) << "sheet " << p + 1;
    }
  }
}

// Each question's number stands on the line of its text, on the sheets and on the keys, however
// tall a fraction in the answer makes that line.
TEST_P(WordRenderTest, SetsEachQuestionsNumberOnTheBaselineOfItsText) {
  ASSERT_NO_FATAL_FAILURE(convert("sheets"));
  static const std::regex questionNumber("[0-9]+\\.");
  for (int page = 1; page <= static_cast<int>(pageCount(true)); ++page) {
    const std::vector<Word> words = wordsOn(page, "sheets.pdf");
    int numbers = 0;
    std::string misplaced;
    for (const Word& number : words) {
      if (!std::regex_match(number.text, questionNumber)) {
        continue;
      }
      ++numbers;
      const Word* text = nextOnTheLine(number, words);
      if (text == nullptr || std::abs(text->bottom - number.bottom) > 1.5) {
        misplaced += number.text + (text == nullptr ? " alone" : " beside " + text->text) + "\n";
      }
    }
    EXPECT_GE(numbers, 1) << "page " << page;
    EXPECT_EQ(misplaced, "") << "page " << page;
  }
}

// Questions far longer than any of the worst cases wrap inside their cells, and the sheet takes
// more pages, with every question whole on them.
TEST_P(WordRenderTest, WrapsTheLargestQuestionsInsideTheirCellsAndCutsNone) {
  ASSERT_NO_FATAL_FAILURE(convert("largest"));
  // The sheet's pages: those before the key's first, which alone has a title again.
  std::string text;
  int sheetPages = 0;
  for (int page = 1; page <= pagesOf("largest.pdf"); ++page) {
    const std::string whole = run(dir_, {"pdftotext", "-f", std::to_string(page), "-l",
                                         std::to_string(page), "largest.pdf", "-"})
                                  .output;
    if (whole.find("参考答案") != std::string::npos) {
      break;
    }
    ++sheetPages;
    text += columnsText(page, "largest.pdf", page == 1);
  }
  EXPECT_GE(sheetPages, 2);
  const std::vector<std::string> largest = largestQuestions();
  for (std::size_t q = 0; q < largest.size(); ++q) {
    const std::string numbered =
        std::to_string(q + 1) + "." + shownExpression(Question(largest[q])) + "=";
    EXPECT_NE(text.find(numbered), std::string::npos) << numbered;
  }
}

// The edits a teacher makes in Word, made with python-docx and laid out by LibreOffice, each on
// sheets of its own so that one layout tells them apart: a title of two lines and a heading
// line on the full sheets, a question inserted after the 7th, a picture 30 mm high, and a
// header and a footer on every page. Each sheet stays on its page, the numbers follow the
// inserted question, the picture is drawn whole, and the header and footer stand within what
// printers print.
TEST_P(WordRenderTest, KeepsEachSheetOnItsPageWithATeachersEdits) {
  const ProcessOutcome edited = run(
      dir_,
      {READ_DOCX_SCRIPT, "edit", (dir_ / "sheets.docx").string(), (dir_ / "edited.docx").string()});
  if (edited.status == 77) {
    GTEST_SKIP() << edited.output;
  }
  ASSERT_EQ(edited.status, 0) << edited.output << edited.errors;
  ASSERT_NO_FATAL_FAILURE(convert("edited"));
  expectOneA4PageEach("edited.pdf", true);
  const std::vector<PaperPages> pages = pagesOfPapers(true);
  const std::string title =
      "北京市海淀区第一百零一中学二〇二六至二〇二七学年度第一学期期中考试七年级数学试卷";
  for (std::size_t p = 0; p < papers_.size(); ++p) {
    const std::string sheet = columnsText(pages[p].sheet, "edited.pdf");
    const Paper paper = Paper::read(dir_ / paperName(p));
    if (p == 3 || p == 7 || p == 11) {
      continue;  // the picture's, below
    }
    if (p % 2 == 0) {
      const std::string whole =
          squeezed(run(dir_, {"pdftotext", "-f", std::to_string(pages[p].sheet), "-l",
                              std::to_string(pages[p].sheet), "edited.pdf", "-"})
                       .output);
      EXPECT_NE(whole.find(title), std::string::npos) << "sheet " << p + 1 << "\n" << whole;
      EXPECT_NE(sheet.find("一、计算题（每小题3分，共90分）"), std::string::npos)
          << "sheet " << p + 1 << "\n"
          << sheet;
      continue;
    }
    // The numbers 1 to N + 1 in their order, the inserted question the 8th.
    std::size_t at = 0;
    for (std::size_t n = 1; n <= paper.questions().size() + 1; ++n) {
      at = sheet.find(std::to_string(n) + ".", at);
      ASSERT_NE(at, std::string::npos) << "sheet " << p + 1 << ": no " << n << ".\n" << sheet;
    }
    EXPECT_NE(sheet.find("8.99+1=_"), std::string::npos) << "sheet " << p + 1 << "\n" << sheet;
    EXPECT_NE(sheet.find("9." + shownExpression(paper.questions()[7])), std::string::npos)
        << "sheet " << p + 1 << "\n"
        << sheet;
  }
  // The picture: rows of its red, drawn at 72 dpi, as many as 30 mm make.
  for (const std::size_t p : {3, 7, 11}) {
    const std::string base = (dir_ / ("picture-" + std::to_string(p))).string();
    const std::string page = std::to_string(pages[p].sheet);
    ASSERT_EQ(run(dir_, {"pdftoppm", "-r", "72", "-f", page, "-l", page, "-singlefile",
                         "edited.pdf", base})
                  .status,
              0);
    const std::string image = print_test::readFile(base + ".ppm");
    std::istringstream header(image);
    std::string magic;
    int width = 0;
    int height = 0;
    int most = 0;
    header >> magic >> width >> height >> most;
    ASSERT_EQ(magic, "P6");
    const auto pixels = static_cast<std::size_t>(header.tellg()) + 1;
    int redRows = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t at = pixels + 3 * (static_cast<std::size_t>(y) * width + x);
        const auto red = static_cast<unsigned char>(image[at]);
        const auto green = static_cast<unsigned char>(image[at + 1]);
        if (red > 200 && green < 60) {
          ++redRows;
          break;
        }
      }
    }
    EXPECT_GE(redRows, static_cast<int>(30 / 25.4 * 72 * 0.95)) << "sheet " << p + 1;
  }
  // The header and the footer on every page, at least 10 mm from the edge.
  const double margin = 10 / 25.4 * 72 - 0.5;
  for (int page = 1; page <= static_cast<int>(pageCount(true)); ++page) {
    const std::vector<Word> words = wordsOn(page, "edited.pdf");
    const auto find = [&words](const std::string& text) {
      return std::find_if(words.begin(), words.end(),
                          [&text](const Word& w) { return w.text == text; });
    };
    const auto header = find("北京市第一中学数学组");
    const auto footer = find("第一学期期中考试");
    ASSERT_NE(header, words.end()) << "page " << page;
    ASSERT_NE(footer, words.end()) << "page " << page;
    EXPECT_GE(header->top, margin) << "page " << page;
    EXPECT_LE(footer->bottom, 842 - margin) << "page " << page;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, WordRenderTest, testing::ValuesIn(fontCases()),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Fonts, RenderTest, testing::ValuesIn(fontCases()),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
