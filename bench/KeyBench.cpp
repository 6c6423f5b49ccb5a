// The time mathpaper-print takes to read and answer papers and write their keys, by level:
// 1,000 papers of 30 questions each, from the program's own generators drawing from a fixed
// seed, so that every run times the same papers, read from their files and written as one page
// of answer keys, as `mathpaper-print --key-only` does with a folder. And the time it takes to
// write the same papers with their keys as an HTML page and as a Word document, each paper read
// as its pages are written, as `mathpaper-print --answers` does, into a sink that keeps only
// the count of the bytes, so that the disk is not timed. Then the worst single papers within
// the limits: 30 times the same question, each one that costs the most of its kind
// (BM_WorstPaper).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFixtures.h"
#include "HighGenerator.h"
#include "MiddleGenerator.h"
#include "PrimaryGenerator.h"
#include "answers/Ball.h"
#include "answers/Budget.h"
#include "paperfiles/Paper.h"
#include "sheets/ByteSink.h"
#include "sheets/HtmlWriter.h"
#include "sheets/SheetWriter.h"
#include "sheets/WordWriter.h"

namespace fs = std::filesystem;

namespace {

using print::answers::Budget;
using print::answers::CosineTable;
using print::answers::Integer;
using print::answers::integerSquareRoot;
using print::paperfiles::Paper;
using print::sheets::ByteSink;
using print::sheets::htmlWriter;
using print::sheets::renderSheets;
using print::sheets::SheetOptions;
using print::sheets::SheetWriter;
using print::sheets::wordWriter;
using print::sheets::writePaper;

constexpr std::size_t kPapers = 1000;
constexpr std::size_t kPerPaper = 30;
constexpr unsigned kSeed = 20261223;

// A level's generator whose draws come from a seeded engine instead of the random device.
template <class Level>
class Seeded : public Level {
 public:
  Seeded() : engine(kSeed) {}

  int getRand(int min, int max) override {
    std::uniform_int_distribution<int> distribution(min, max);
    return distribution(engine);
  }

 private:
  std::mt19937 engine;
};

std::unique_ptr<QuestionGenerator> seededGenerator(Grade grade) {
  switch (grade) {
    case Grade::Primary:
      return std::make_unique<Seeded<PrimaryGenerator>>();
    case Grade::Middle:
      return std::make_unique<Seeded<MiddleGenerator>>();
    default:
      return std::make_unique<Seeded<HighGenerator>>();
  }
}

// The papers of each level, written once and kept for the rest of the run.
class PaperFolders {
 public:
  std::vector<fs::path> files(Grade grade) {
    std::unique_ptr<test_support::ScratchTree>& slot = roots[grade];
    if (!slot) {
      slot = bench::makeAccountTree();
      const std::unique_ptr<QuestionGenerator> generator = seededGenerator(grade);
      bench::writePapers(bench::accountDirectory(*slot),
                         bench::distinctQuestions(*generator, kPapers * kPerPaper), kPerPaper);
    }
    std::vector<fs::path> found;
    std::transform(fs::directory_iterator(bench::accountDirectory(*slot)), fs::directory_iterator(),
                   std::back_inserter(found),
                   [](const fs::directory_entry& entry) { return entry.path(); });
    return found;
  }

 private:
  std::map<Grade, std::unique_ptr<test_support::ScratchTree>> roots;
};

PaperFolders& folders() {
  static PaperFolders instance;
  return instance;
}

void BM_Keys(benchmark::State& state, Grade grade) {
  const std::vector<fs::path> files = folders().files(grade);
  SheetOptions options;
  options.sheets = false;
  options.keys = true;
  for (auto _ : state) {
    std::vector<Paper> papers;
    papers.reserve(files.size());
    std::transform(files.begin(), files.end(), std::back_inserter(papers), Paper::read);
    const std::string page = renderSheets(papers, options);
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["papers"] = static_cast<double>(files.size());
}

// Keeps nothing but the count of the bytes written.
class CountingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { count_ += bytes.size(); }
  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

void BM_Document(benchmark::State& state, Grade grade,
                 std::unique_ptr<SheetWriter> (*writerFor)(ByteSink&)) {
  const std::vector<fs::path> files = folders().files(grade);
  SheetOptions options;
  options.keys = true;
  std::size_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    const std::unique_ptr<SheetWriter> writer = writerFor(sink);
    writer->begin("数学试卷");
    for (const fs::path& file : files) {
      writePaper(*writer, Paper::read(file), options);
    }
    writer->end();
    bytes = sink.count();
  }
  state.counters["papers"] = static_cast<double>(files.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK_CAPTURE(BM_Document, html_primary, Grade::Primary, htmlWriter)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, docx_primary, Grade::Primary, wordWriter)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, html_middle, Grade::Middle, htmlWriter)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, docx_middle, Grade::Middle, wordWriter)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, html_high, Grade::High, htmlWriter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, docx_high, Grade::High, wordWriter)->Unit(benchmark::kMillisecond);

// 30 copies of `question` as one paper.
std::string paperOf(const std::string& question) {
  std::string text;
  for (std::size_t n = 1; n <= kPerPaper; ++n) {
    text += std::to_string(n) + "." + question + " = ?\n";
  }
  return text;
}

// `terms` joined by " + ", in their order or the other way round.
std::string joined(std::vector<std::string> terms, bool reversed) {
  if (reversed) {
    std::reverse(terms.begin(), terms.end());
  }
  std::string sum;
  for (const std::string& term : terms) {
    sum += sum.empty() ? term : " + " + term;
  }
  return sum;
}

// √from + √(from + 1) + ... + √to, or the other way round.
std::string rootSum(int from, int to, bool reversed) {
  std::vector<std::string> terms;
  for (int n = from; n <= to; ++n) {
    terms.push_back("√" + std::to_string(n));
  }
  return joined(terms, reversed);
}

// (√p + √q) for 32 pairs of primes from `first` on: a product of 2^32 terms.
std::string rootProducts(int first) {
  std::string product;
  int found = 0;
  for (int n = first; found < 64; ++n) {
    bool prime = n > 1;
    for (int d = 2; d * d <= n && prime; ++d) {
      prime = n % d != 0;
    }
    if (!prime) {
      continue;
    }
    product += found % 2 == 0 ? (product.empty() ? "(√" : " * (√") + std::to_string(n)
                              : " + √" + std::to_string(n) + ")";
    ++found;
  }
  return product;
}

// Roots of 1 + √n for n from 2 on, `count` of them, in either order.
std::string nestedRootSum(int count, bool reversed) {
  std::vector<std::string> terms;
  for (int n = 2; n < 2 + count; ++n) {
    terms.push_back("√(1 + √" + std::to_string(n) + ")");
  }
  return joined(terms, reversed);
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

void BM_WorstPaper(benchmark::State& state, const std::string& question) {
  const std::string text = paperOf(question);
  SheetOptions options;
  options.sheets = false;
  options.keys = true;
  for (auto _ : state) {
    const Paper paper = Paper::parse("worst.txt", text);
    const std::string page = renderSheets({paper}, options);
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["questions"] = static_cast<double>(kPerPaper);
}

// The 64th powers of 32 roots, minus the same text (0 at once) and minus the roots written the
// other way round (0, beyond every budget: 无法确定).
BENCHMARK_CAPTURE(BM_WorstPaper, powers_minus_same,
                  "(" + rootSum(2, 33, false) + ")²²²²²² - (" + rootSum(2, 33, false) + ")²²²²²²")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstPaper, powers_minus_reordered,
                  "(" + rootSum(2, 33, false) + ")²²²²²² - (" + rootSum(2, 33, true) + ")²²²²²²")
    ->Unit(benchmark::kMillisecond);
// Products of 32 sums of two roots: of small primes, and of nine-digit ones.
BENCHMARK_CAPTURE(BM_WorstPaper, root_products, rootProducts(2))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstPaper, large_root_products, rootProducts(999990000))
    ->Unit(benchmark::kMillisecond);
// Sums of roots of irrational numbers minus the same sum reordered: 0, proven for 6 roots,
// 无法确定 for 15.
BENCHMARK_CAPTURE(BM_WorstPaper, nested_roots_6,
                  nestedRootSum(6, false) + " - (" + nestedRootSum(6, true) + ")")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstPaper, nested_roots_15,
                  nestedRootSum(15, false) + " - (" + nestedRootSum(15, true) + ")")
    ->Unit(benchmark::kMillisecond);
// 32 roots nested on one term, and a root raised to the 4096th power.
BENCHMARK_CAPTURE(BM_WorstPaper, deep_roots, repeated("√", 32) + "(2 + √3)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstPaper, root_to_the_4096th, "(√(1 + √2))" + repeated("²", 12))
    ->Unit(benchmark::kMillisecond);

// The two papers of powers of angles that took minutes before every operation was charged to
// the budget: 30 copies of each.
BENCHMARK_CAPTURE(BM_WorstPaper, cosine_powers,
                  "cos1°" + repeated("²", 12) + " + √2 + cos2°" + repeated("²", 12) + " + √3")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstPaper, tangent_powers,
                  "1 / (tan1°" + repeated("²", 9) + " + tan2°" + repeated("²", 9) + ")")
    ->Unit(benchmark::kMillisecond);
// The worst within the reader's limits found since: powers to the 2^32nd of nine-digit
// numbers, their difference, sums of 16 powers of tangents as a divisor, 32 roots of a power.
BENCHMARK_CAPTURE(BM_WorstPaper, power_difference,
                  "999999999" + repeated("²", 32) + " - 999999998" + repeated("²", 32))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstPaper, tangent_power_sum,
                  [] {
                    std::vector<std::string> terms;
                    for (int n = 1; n <= 16; ++n) {
                      terms.push_back("tan" + std::to_string(n) + "°" + repeated("²", 9));
                    }
                    return "1 / (" + joined(terms, false) + ")";
                  }())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstPaper, roots_of_a_power,
                  repeated("√", 32) + "(999999937 * √2 + cos1°)" + repeated("²", 32))
    ->Unit(benchmark::kMillisecond);

// What the budget's units cost on this machine: one operation on numbers of `words` words
// each, with the units it is charged (ns_per_unit below 1 where the charge covers the time).
template <class Operation>
void chargeBench(benchmark::State& state, std::uint64_t units, Operation operation) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(operation());
  }
  state.counters["ns_per_unit"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(units),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

Integer wordsLong(std::size_t words, unsigned seed) {
  std::mt19937_64 engine(seed);
  Integer n = 1;
  for (std::size_t i = 0; i < words; ++i) {
    n = (n << 64U) + engine();
  }
  return n >> 1U;
}

void BM_ChargeProduct(benchmark::State& state) {
  const auto words = static_cast<std::size_t>(state.range(0));
  const Integer a = wordsLong(words, 1);
  const Integer b = wordsLong(words, 2);
  chargeBench(state, Budget::productCost(words, words), [&] { return Integer(a * b); });
}

void BM_ChargeQuotient(benchmark::State& state) {
  const auto words = static_cast<std::size_t>(state.range(0));
  const Integer a = wordsLong(2 * words, 1);
  const Integer b = wordsLong(words, 2);
  chargeBench(state, Budget::quotientCost(2 * words, words), [&] { return Integer(a / b); });
}

void BM_ChargeGcd(benchmark::State& state) {
  const auto words = static_cast<std::size_t>(state.range(0));
  const Integer a = wordsLong(words, 1);
  const Integer b = wordsLong(words, 2);
  chargeBench(state, Budget::gcdCost(words, words),
              [&] { return Integer(boost::multiprecision::gcd(a, b)); });
}

void BM_ChargeSquareRoot(benchmark::State& state) {
  const auto words = static_cast<std::size_t>(state.range(0));
  const Integer a = wordsLong(words, 1);
  chargeBench(state, Budget::squareRootCost(words), [&] { return integerSquareRoot(a); });
}

// The table of cosines at 64·(words - 1) bits.
void BM_ChargeCosineTable(benchmark::State& state) {
  const int precision = static_cast<int>(64 * (state.range(0) - 1));
  chargeBench(state, Budget::cosineTableCost(precision),
              [&] { return CosineTable(precision).cosine(1).words(); });
}

BENCHMARK(BM_ChargeProduct)->RangeMultiplier(4)->Range(1, 4096);
BENCHMARK(BM_ChargeQuotient)->RangeMultiplier(4)->Range(1, 4096);
BENCHMARK(BM_ChargeGcd)->RangeMultiplier(4)->Range(1, 1024);
BENCHMARK(BM_ChargeSquareRoot)->RangeMultiplier(4)->Range(1, 4096);
BENCHMARK(BM_ChargeCosineTable)->RangeMultiplier(4)->Range(2, 1025)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Keys, primary, Grade::Primary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keys, middle, Grade::Middle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keys, high, Grade::High)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
