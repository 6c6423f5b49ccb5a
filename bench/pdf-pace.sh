#!/usr/bin/env bash
# How long the browser takes to print papers with their keys to one PDF, through
# mathpaper-print --format pdf itself (the browser it finds on the PATH, Debian's chromium here),
# and the size of the PDF: the figures the deadline of a print (PdfPrint::kPace) and the size of
# the parts that a large document is printed in (PdfPrint::kPartPages) are set from. Memory is
# sampled every second: the program's own peak, and the browser's processes' resident memory.
#
#   bench/pdf-pace.sh [papers...]     (default 100 1000 2000 papers of 30 questions)
#
# Environment:
#   LEVEL       level of the papers' questions: middle (default), primary or high
#   BUILD_DIR   where history_load and mathpaper-print are built (default build-bench beside
#               bench/)
set -euo pipefail

readonly level="${LEVEL:-middle}"
readonly repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly build="${BUILD_DIR:-$repo/build-bench}"
sizes=("$@")
if ((${#sizes[@]} == 0)); then
  sizes=(100 1000 2000)
fi

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DMATHPAPER_BUILD_BENCHMARKS=ON -DMATHPAPER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target history_load mathpaper-print -j 8 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/mathpaper-pdf-pace-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# While it prints, every second: the largest resident memory of one process of the browser and
# of all of them together (its processes are those that name the print's folder on their
# command line), and the program's own peak (VmHWM of the process PID).
sample_memory() {
  local program=$1 most=0 total_most=0 own=0 kib total status
  while :; do
    total=0
    for status in $(grep -lsF -- "$scratch/tmp/mathpaper-pdf-" /proc/[0-9]*/cmdline); do
      kib=$(awk '/^VmRSS:/ { print $2 }' "${status%cmdline}status" 2>/dev/null || echo 0)
      ((${kib:-0} > most)) && most=$kib
      total=$((total + ${kib:-0}))
    done
    ((total > total_most)) && total_most=$total
    kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program/status" 2>/dev/null || echo 0)
    ((${kib:-0} > own)) && own=$kib
    echo "$most $total_most $own" >"$scratch/memory-kib"
    sleep 1
  done
}

printf '| papers | pages | PDF | wall time | per page | the program | largest process of the browser | all of the browser |\n'
printf '|---|---|---|---|---|---|---|---|\n'
mkdir -p "$scratch/tmp"
for papers in "${sizes[@]}"; do
  "$build/bench/history_load" make "$scratch/$papers" "$level" "$papers" >/dev/null
  output="$scratch/$papers.pdf"
  echo "0 0 0" >"$scratch/memory-kib"
  start=$(date +%s.%N)
  env TMPDIR="$scratch/tmp" "$build/print/mathpaper-print" --answers --format pdf -o "$output" \
    "$scratch/$papers/paper/tom" >/dev/null &
  program=$!
  sample_memory "$program" &
  sampler=$!
  wait "$program"
  seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  kill "$sampler"
  wait "$sampler" 2>/dev/null || true
  read -r largest total own <"$scratch/memory-kib"
  pages=$(pdfinfo "$output" | awk '/^Pages:/ { print $2 }')
  gib() { awk -v k="$1" 'BEGIN { printf "%.1f GiB", k / 1048576 }'; }
  printf '| %s | %s | %s MB | %s s | %s ms | %s MiB | %s | %s |\n' "$papers" "$pages" \
    "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { printf "%.1f", b / 1e6 }')" "$seconds" \
    "$(awk -v s="$seconds" -v p="$pages" 'BEGIN { printf "%.1f", 1000 * s / p }')" \
    "$(awk -v k="$own" 'BEGIN { printf "%.1f", k / 1024 }')" "$(gib "$largest")" "$(gib "$total")"
  rm -rf "$output" "$scratch/$papers"
done
