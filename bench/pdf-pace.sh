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

printf '| papers | pages | PDF | wall time | per page | peak memory of the browser |\n'
printf '|---|---|---|---|---|---|\n'
for papers in "${sizes[@]}"; do
  "$build/bench/history_load" make "$scratch/$papers" "$level" "$papers" >/dev/null
  output="$scratch/$papers.pdf"
  # GNU time's peak is that of the largest process waited for below the program: the browser's
  # renderer, which holds the whole page.
  /usr/bin/time -f '%e %M' -o "$scratch/time" "$build/print/mathpaper-print" --answers \
    --format pdf -o "$output" "$scratch/$papers/paper/tom" >/dev/null
  read -r seconds kib <"$scratch/time"
  pages=$(pdfinfo "$output" | awk '/^Pages:/ { print $2 }')
  printf '| %s | %s | %s MB | %s s | %s ms | %s GiB |\n' "$papers" "$pages" \
    "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { printf "%.1f", b / 1e6 }')" "$seconds" \
    "$(awk -v s="$seconds" -v p="$pages" 'BEGIN { printf "%.1f", 1000 * s / p }')" \
    "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1048576 }')"
  rm -rf "$output" "$scratch/$papers"
done
