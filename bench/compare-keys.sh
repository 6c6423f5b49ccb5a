#!/usr/bin/env bash
# Times the keys of 1,000 papers of 30 generated questions of each level (key_bench's BM_Keys:
# read from their files and written as one page, as `mathpaper-print --key-only` does with a
# folder) in this tree and in another revision, side by side in one run: both builds in turn in
# every round, on the same core, in an order that turns with the round, so that they share the
# machine's load of the moment.
#
#   bench/compare-keys.sh [REVISION]     (default: main)
#
# Environment:
#   REPS       rounds (default 7); the medians count, and the median of the rounds' own ratios
#   CPU        the core both builds run on (default 0)
#   BUILD_DIR  where this tree's key_bench is built (default build-bench beside bench/)
#   CMAKE_BUILD_PARALLEL_LEVEL  jobs of the builds (default: the machine's CPUs)
set -euo pipefail

readonly revision="${1:-main}"
readonly reps="${REPS:-7}"
readonly cpu="${CPU:-0}"
readonly repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly build="${BUILD_DIR:-$repo/build-bench}"
readonly jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/mathpaper-compare-keys-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# The same release settings for both builds; the tests are not built.
configure_and_build() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DMATHPAPER_BUILD_BENCHMARKS=ON -DMATHPAPER_BUILD_TESTS=OFF >/dev/null
  cmake --build "$2" --target key_bench -j "$jobs" >/dev/null
}

configure_and_build "$repo" "$build"
# The other revision's sources as they were committed, built apart from this tree.
mkdir "$scratch/before"
git -C "$repo" archive "$revision" | tar -x -C "$scratch/before"
configure_and_build "$scratch/before" "$scratch/before-build"
readonly now="$build/bench/key_bench"
readonly before="$scratch/before-build/bench/key_bench"

# One run of BM_Keys of every level: lines "level milliseconds", the CPU time of the process,
# which the waits of a loaded machine (for the core, for a page) do not stretch as they do the
# real time.
keys() {
  # The benchmark's header on standard error (the machine, the load) is not a result.
  taskset -c "$cpu" "$1" --benchmark_filter='^BM_Keys/' --benchmark_time_unit=ms 2>/dev/null |
    awk '$1 ~ /^BM_Keys\// { sub("BM_Keys/", "", $1); print $1, $4 }'
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

for ((round = 1; round <= reps; ++round)); do
  if ((round % 2 == 1)); then
    keys "$before" >"$scratch/before.$round"
    keys "$now" >"$scratch/now.$round"
  else
    keys "$now" >"$scratch/now.$round"
    keys "$before" >"$scratch/before.$round"
  fi
done

echo "BM_Keys, 1,000 papers of 30 questions, CPU time: $reps rounds, core $cpu, $(git -C "$repo" rev-parse --short HEAD) (now) against $(git -C "$repo" rev-parse --short "$revision") ($revision)"
echo "| Level | $revision | now | now / $revision (medians) | median of the rounds' ratios |"
echo "|---|---|---|---|---|"
for level in primary middle high; do
  old=$(cat "$scratch"/before.* | awk -v l="$level" '$1 == l { print $2 }' | median)
  new=$(cat "$scratch"/now.* | awk -v l="$level" '$1 == l { print $2 }' | median)
  ratios=$(for ((round = 1; round <= reps; ++round)); do
    paste "$scratch/before.$round" "$scratch/now.$round" |
      awk -v l="$level" '$1 == l { printf "%.3f\n", $4 / $2 }'
  done | median)
  echo "| $level | $old ms | $new ms | $(awk -v a="$new" -v b="$old" 'BEGIN { printf "%.2f", a / b }') | $ratios |"
done
