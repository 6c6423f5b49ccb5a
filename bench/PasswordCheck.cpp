// The time of one login's password check against a hash field of the default parameters
// (Argon2id, 19 MiB, two passes, one lane), the price each login with a hashed password pays,
// and of the dearest field the bounds let through; and of a whole login attempt over an
// account file of many equal hashed lines.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "Application.h"
#include "FileUtil.h"
#include "ScratchTree.h"
#include "accounts/PasswordHash.h"

namespace {

void BM_HashedPasswordCheck(benchmark::State& state) {
  const std::optional<accounts::PasswordHash> hash = accounts::PasswordHash::create("horse");
  if (!hash) {
    state.SkipWithError("no hash could be made");
    return;
  }
  const std::string field = hash->text();
  state.SetLabel("m=19456,t=2,p=1");
  for (auto _ : state) {
    benchmark::DoNotOptimize(accounts::passwordMatches(field, "horse"));
  }
}
BENCHMARK(BM_HashedPasswordCheck)->Unit(benchmark::kMillisecond);

// The dearest check an account file may ask for: 64 MiB, four passes. A field beyond it is
// refused before any hashing.
void BM_DearestAllowedCheck(benchmark::State& state) {
  const std::string field =
      "$argon2id$v=19$m=65536,t=4,p=1$bWF0aHBhcGVyLXNhbHQxNg$"
      "EjgqizKtDENoGyCz9WvBdnG7ukXqTJ/i4tmahdhigoA";
  state.SetLabel("m=65536,t=4,p=1");
  for (auto _ : state) {
    benchmark::DoNotOptimize(accounts::passwordMatches(field, "horse"));
  }
}
BENCHMARK(BM_DearestAllowedCheck)->Unit(benchmark::kMillisecond);

// One login attempt, in-process, as bob with a wrong password over an account file of
// `state.range(0)` equal lines "小学 bob <field>": every line is tried, and the field is hashed
// once however many lines hold it.
void BM_LoginOverEqualHashLines(benchmark::State& state) {
  const std::optional<accounts::PasswordHash> hash = accounts::PasswordHash::create("horse");
  if (!hash) {
    state.SkipWithError("no hash could be made");
    return;
  }
  const test_support::ScratchTree tree(test_support::ScratchTree::Layout::kInsideWork);
  std::string accounts;
  for (std::int64_t line = 0; line < state.range(0); ++line) {
    accounts += "小学 bob " + hash->text() + "\n";
  }
  test_support::writeFile("users.txt", accounts);
  for (auto _ : state) {
    std::istringstream in("1\nbob wrong\n0\n");
    std::ostringstream out;
    std::ostringstream err;
    Application application(in, out, err);
    application.run();
    benchmark::DoNotOptimize(out.str());
  }
}
BENCHMARK(BM_LoginOverEqualHashLines)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
