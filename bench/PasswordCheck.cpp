// The time of one login's password check against a hash field of the default parameters
// (Argon2id, 19 MiB, two passes, one lane), the price each login with a hashed password pays,
// and of the dearest field the bounds let through.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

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

}  // namespace

BENCHMARK_MAIN();
