// Timings of the three costs a teacher notices: the history load at login, the assembly of one
// paper, and a single generated question.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "BenchFixtures.h"
#include "PaperManager.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPerPaper = 30;
constexpr std::size_t kSaturatingOthers = 100000;

// One scratch tree per fixture, made the first time a benchmark asks for it and kept for the
// rest of the run; the trees are removed when the program ends.
class FixtureCache {
 public:
  const test_support::ScratchTree& history(Grade grade, std::size_t papers) {
    std::unique_ptr<test_support::ScratchTree>& slot = histories[{grade, papers}];
    if (!slot) {
      slot = bench::makeAccountTree();
      bench::writeHistory(bench::accountDirectory(*slot), grade, papers, kPerPaper);
    }
    return *slot;
  }

  const test_support::ScratchTree& saturatedMiddle() {
    if (!saturated) {
      saturated = bench::makeAccountTree();
      bench::writePapers(bench::accountDirectory(*saturated),
                         bench::saturatedMiddleQuestions(kSaturatingOthers), kPerPaper);
    }
    return *saturated;
  }

  const test_support::ScratchTree& empty() {
    if (!emptyRoot) {
      emptyRoot = bench::makeAccountTree();
    }
    return *emptyRoot;
  }

 private:
  std::map<std::pair<Grade, std::size_t>, std::unique_ptr<test_support::ScratchTree>> histories;
  std::unique_ptr<test_support::ScratchTree> saturated;
  std::unique_ptr<test_support::ScratchTree> emptyRoot;
};

FixtureCache& fixtures() {
  static FixtureCache cache;
  return cache;
}

// The level's generator, counting the questions asked of it, so that a benchmark can show how
// many candidates a paper took.
class CountingGenerator : public QuestionGenerator {
 public:
  CountingGenerator(Grade grade, std::int64_t& count)
      : inner(bench::makeGenerator(grade)), count(count) {}

  std::string generateQuestion() override {
    ++count;
    return inner->generateQuestion();
  }

 private:
  const std::unique_ptr<QuestionGenerator> inner;
  std::int64_t& count;
};

std::unique_ptr<PaperManager> loggedIn(std::unique_ptr<QuestionGenerator> generator,
                                       std::ostream& diagnostics) {
  auto manager = std::make_unique<PaperManager>(bench::kAccount, std::move(generator), diagnostics);
  manager->loadHistoryQuestions();
  return manager;
}

std::unique_ptr<PaperManager> loggedIn(Grade grade, std::ostream& diagnostics) {
  return loggedIn(bench::makeGenerator(grade), diagnostics);
}

// Arguments: level, number of papers. Times what a login does with the account's papers: a new
// manager with the level's generator reads every paper file into its history. Dropping the
// history belongs to logout and stays out of the timing.
void BM_LoadHistory(benchmark::State& state) {
  const auto grade = bench::gradeAt(state.range(0));
  const auto papers = static_cast<std::size_t>(state.range(1));
  const test_support::ScratchTree& root = fixtures().history(grade, papers);
  const bench::WorkingDirectory cwd(root.work());
  std::ostringstream diagnostics;
  for (auto _ : state) {
    std::unique_ptr<PaperManager> manager = loggedIn(grade, diagnostics);
    benchmark::DoNotOptimize(manager.get());
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  state.SetLabel(bench::gradeName(grade));
  state.counters["questions"] = static_cast<double>(papers * kPerPaper);
  state.counters["questions/s"] = benchmark::Counter(
      static_cast<double>(papers * kPerPaper * state.iterations()), benchmark::Counter::kIsRate);
  if (!diagnostics.str().empty()) {
    state.SkipWithError(diagnostics.str().c_str());
  }
}
BENCHMARK(BM_LoadHistory)
    ->ArgNames({"level", "papers"})
    ->ArgsProduct({bench::levelNumbers(), {1000, 10000}})
    ->Unit(benchmark::kMillisecond);

// Removes the paper that the last generatePaper wrote. Its name is the time stamp read inside
// the call, which is `before` or `after`; removing it keeps every paper of the run on the plain
// stamp name, as papers made seconds apart would be.
void removeWrittenPaper(const fs::path& accountDirectory, const std::string& before,
                        const std::string& after) {
  std::error_code ec;
  const bool removed = fs::remove(accountDirectory / (before + ".txt"), ec) ||
                       fs::remove(accountDirectory / (after + ".txt"), ec);
  if (!removed) {
    throw std::runtime_error("the paper just written was not found");
  }
}

// One 30-question paper as the command menu orders it, writing its file included. The manager
// keeps each paper in its history, as it would for a teacher; it is rebuilt every
// `refreshEvery` papers so that the history never outgrows its fixture by more than
// 30 * refreshEvery questions. Reports the questions generated per paper.
void runPaperAssembly(benchmark::State& state, const test_support::ScratchTree& root, Grade grade,
                      int refreshEvery) {
  const bench::WorkingDirectory cwd(root.work());
  std::ostringstream diagnostics;
  std::int64_t candidates = 0;
  const auto login = [&] {
    return loggedIn(std::make_unique<CountingGenerator>(grade, candidates), diagnostics);
  };
  std::unique_ptr<PaperManager> manager = login();
  int sinceRefresh = 0;
  std::string before = getCurrntTimeString();
  for (auto _ : state) {
    if (!manager->generatePaper(kPerPaper)) {
      state.SkipWithError("generatePaper failed");
      break;
    }
    state.PauseTiming();
    removeWrittenPaper(bench::accountDirectory(root), before, getCurrntTimeString());
    if (++sinceRefresh == refreshEvery) {
      manager = login();
      sinceRefresh = 0;
    }
    before = getCurrntTimeString();
    state.ResumeTiming();
  }
  state.counters["candidates/paper"] =
      benchmark::Counter(static_cast<double>(candidates), benchmark::Counter::kAvgIterations);
}

void BM_GeneratePaperEmptyHistory(benchmark::State& state) {
  const auto grade = bench::gradeAt(state.range(0));
  runPaperAssembly(state, fixtures().empty(), grade, 1);
  state.SetLabel(bench::gradeName(grade));
}
BENCHMARK(BM_GeneratePaperEmptyHistory)
    ->ArgName("level")
    ->ArgsProduct({bench::levelNumbers()})
    ->Unit(benchmark::kMicrosecond);

// Every single-term middle question is taken, so a fifth of all candidates is a repeat, and
// 100,000 further questions make each lookup search a large set.
void BM_GeneratePaperSaturatedMiddleHistory(benchmark::State& state) {
  runPaperAssembly(state, fixtures().saturatedMiddle(), Middle, 100);
  state.counters["history"] = static_cast<double>(200 + kSaturatingOthers);
}
BENCHMARK(BM_GeneratePaperSaturatedMiddleHistory)->Unit(benchmark::kMicrosecond);

void BM_GenerateQuestion(benchmark::State& state) {
  const auto grade = bench::gradeAt(state.range(0));
  const std::unique_ptr<QuestionGenerator> generator = bench::makeGenerator(grade);
  for (auto _ : state) {
    benchmark::DoNotOptimize(generator->generateQuestion());
  }
  state.SetLabel(bench::gradeName(grade));
}
BENCHMARK(BM_GenerateQuestion)->ArgName("level")->ArgsProduct({bench::levelNumbers()});

}  // namespace

BENCHMARK_MAIN();
