// The time mathpaper-print takes to read and answer papers and write their keys, by level:
// 1,000 papers of 30 questions each, from the program's own generators drawing from a fixed
// seed, so that every run times the same papers, read from their files and written as one page
// of answer keys, as `mathpaper-print --key-only` does with a folder. And the time it takes to
// write the same papers with their keys as an HTML page and as a Word document, each paper read
// as its pages are written, as `mathpaper-print --answers` does, into a sink that keeps only
// the count of the bytes, so that the disk is not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFixtures.h"
#include "ByteSink.h"
#include "HighGenerator.h"
#include "HtmlWriter.h"
#include "MiddleGenerator.h"
#include "Paper.h"
#include "PrimaryGenerator.h"
#include "SheetWriter.h"
#include "WordWriter.h"

namespace fs = std::filesystem;

namespace {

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

BENCHMARK_CAPTURE(BM_Keys, primary, Grade::Primary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keys, middle, Grade::Middle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keys, high, Grade::High)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
