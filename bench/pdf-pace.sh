#!/usr/bin/env bash
# How long the browser takes to print papers with their keys to one PDF, through
# mathpaper-print --format pdf itself (the browser it finds on the PATH, Debian's chromium here),
# and the size of the PDF: the figures the deadline of a print is set from (PdfPrint::kPace).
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

# The largest resident memory of one process of the browser, sampled every second while it
# prints: its processes are those that name the print's folder on their command line.
sample_browser() {
  local most=0 kib
  while :; do
    for status in $(grep -lsF -- "$scratch/tmp/mathpaper-pdf-" /proc/[0-9]*/cmdline); do
      kib=$(awk '/^VmRSS:/ { print $2 }' "${status%cmdline}status" 2>/dev/null || echo 0)
      ((${kib:-0} > most)) && most=$kib
    done
    echo "$most" >"$scratch/browser-kib"
    sleep 1
  done
}

printf '| papers | pages | PDF | wall time | per page | largest process of the browser |\n'
printf '|---|---|---|---|---|---|\n'
mkdir -p "$scratch/tmp"
for papers in "${sizes[@]}"; do
  "$build/bench/history_load" make "$scratch/$papers" "$level" "$papers" >/dev/null
  output="$scratch/$papers.pdf"
  echo 0 >"$scratch/browser-kib"
  sample_browser &
  sampler=$!
  /usr/bin/time -f '%e' -o "$scratch/time" env TMPDIR="$scratch/tmp" \
    "$build/print/mathpaper-print" --answers --format pdf -o "$output" \
    "$scratch/$papers/paper/tom" >/dev/null
  kill "$sampler"
  wait "$sampler" 2>/dev/null || true
  read -r seconds <"$scratch/time"
  kib=$(cat "$scratch/browser-kib")
  pages=$(pdfinfo "$output" | awk '/^Pages:/ { print $2 }')
  printf '| %s | %s | %s MB | %s s | %s ms | %s GiB |\n' "$papers" "$pages" \
    "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { printf "%.1f", b / 1e6 }')" "$seconds" \
    "$(awk -v s="$seconds" -v p="$pages" 'BEGIN { printf "%.1f", 1000 * s / p }')" \
    "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1048576 }')"
  rm -rf "$output" "$scratch/$papers"
done
