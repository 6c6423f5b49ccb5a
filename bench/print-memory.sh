#!/usr/bin/env bash
# The peak memory of mathpaper-print over a folder of many papers, for each format it writes
# itself: the papers are read as the document is laid out and written, so the peak must not grow
# with their number (it stays under 64 MiB at any number).
#
#   bench/print-memory.sh [papers...]     (default 1000 10000 papers of 30 questions, with keys)
#
# Environment:
#   LEVEL       level of the papers' questions: primary (default), middle or high
#   BUILD_DIR   where history_load and mathpaper-print are built (default build-bench beside
#               bench/)
set -euo pipefail

readonly level="${LEVEL:-primary}"
readonly repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly build="${BUILD_DIR:-$repo/build-bench}"
sizes=("$@")
if ((${#sizes[@]} == 0)); then
  sizes=(1000 10000)
fi

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DMATHPAPER_BUILD_BENCHMARKS=ON -DMATHPAPER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target history_load mathpaper-print -j 8 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/mathpaper-print-memory-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

printf '| papers | format | document | peak resident memory | wall time |\n|---|---|---|---|---|\n'
for papers in "${sizes[@]}"; do
  "$build/bench/history_load" make "$scratch/$papers" "$level" "$papers" >/dev/null
  for format in html docx; do
    output="$scratch/$papers.$format"
    /usr/bin/time -f '%M %e' -o "$scratch/time" "$build/print/mathpaper-print" --answers \
      -o "$output" "$scratch/$papers/paper/tom" >/dev/null
    read -r kib seconds <"$scratch/time"
    printf '| %s | %s | %s MB | %.1f MiB | %s s |\n' "$papers" "$format" \
      "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { printf "%.1f", b / 1e6 }')" \
      "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$seconds"
    rm "$output"
  done
done
