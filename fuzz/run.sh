#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them one after the other for a bounded time in
# all: the dialogue fuzzer half of it, mathpaper-print's two targets (a paper file's raw bytes;
# valid papers whose answers are checked against an evaluation of their own) a quarter each.
#
#   fuzz/run.sh [SECONDS] [LIBFUZZER_FLAG...]
#
# SECONDS defaults to 60. Further flags go to libFuzzer after the defaults below and so win
# over them, e.g. -jobs=8 -workers=8 or -max_len=1024.
# Exits non-zero on any crash, sanitizer report, leak, timeout (an input taking over a second,
# over five for the print targets) or memory blow-up; the offending input is kept in
# build-fuzz/findings/ and printed in hex.
# The seed corpus in fuzz/corpus/ and the kept findings in fuzz/regressions/ are only read: the
# run grows a copy of them in a temporary directory, or in the directory MATHPAPER_FUZZ_CORPUS
# names, which is then kept. The same holds for fuzz/paper-bytes-corpus/ and
# fuzz/paper-values-corpus/, where the print targets' findings are kept too, grown beside it.
set -euo pipefail

duration="${1:-60}"
shift || true
if ! [[ "$duration" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [SECONDS] [LIBFUZZER_FLAG...]" >&2
  exit 2
fi

fuzz_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$fuzz_dir")"
build="${MATHPAPER_FUZZ_BUILD_DIR:-$repo/build-fuzz}"

cmake -S "$repo" -B "$build" \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMATHPAPER_BUILD_FUZZER=ON -DMATHPAPER_BUILD_TESTS=OFF -DMATHPAPER_BUILD_BENCHMARKS=OFF \
  >/dev/null
cmake --build "$build" --target mathpaper_fuzzer PaperBytesFuzzer PaperValueFuzzer -j "$(nproc)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/mathpaper-fuzz-run.XXXXXX")"
# Kept after a finding: the sandbox of the failing input is named in the report.
keep_scratch=0
trap '[ "$keep_scratch" = 1 ] || rm -rf "$scratch"' EXIT
corpus="${MATHPAPER_FUZZ_CORPUS:-$scratch/corpus}"
mkdir -p "$corpus"
cp "$fuzz_dir"/corpus/* "$corpus"/
# The inputs of earlier findings are seeds too: their neighbourhood is where faults were.
find "$fuzz_dir/regressions" -maxdepth 1 -type f ! -name '*.md' -exec cp {} "$corpus"/ \;
for target in paper-bytes paper-values; do
  mkdir -p "$corpus-$target"
  cp "$fuzz_dir/$target-corpus"/* "$corpus-$target"/
done

findings="$build/findings"
rm -rf "$findings"
mkdir -p "$findings"

# The target makes its sandboxes below TMPDIR; one that a crash leaves behind goes with the
# scratch directory.
mkdir -p "$scratch/sandboxes"
export TMPDIR="$scratch/sandboxes"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Runs the target $1 for $2 seconds on the corpus $3 with inputs of at most $4 bytes, each
# allowed $5 seconds, then the flags given after them; the status is the fuzzer's.
fuzz() {
  local target="$1" seconds="$2" seeds="$3" max_len="$4" timeout="$5"
  shift 5
  # From the scratch directory, so the logs of -jobs runs stay out of the checkout.
  (cd "$scratch" && "$build/fuzz/$target" \
    -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="$findings/$target-" -print_final_stats=1 "$@" "$seeds")
}

# Dialogue inputs are kept to 512 bytes because every login reads all earlier papers of the
# account back: an input alternating paper orders and logins costs logins times papers, and at
# 2048 bytes such an input takes several seconds under the sanitizers (about one even without
# them). 512 bytes still reach every path of the dialogue many times over. A paper's bytes get
# room for a line past the 4 KiB limit; 512 bytes of choices make a paper of many questions.
# A paper of many questions too tangled for the exact forms is solved in 700-digit intervals:
# about 0.1 s in a release build, a second under the sanitizers and more than five on a machine
# busy with other builds, so the print targets allow 20 seconds an input where the dialogue
# allows one: still far below what a runaway computation would take.
paper_seconds=$((duration / 4))
dialogue_seconds=$((duration - 2 * paper_seconds))

status=0
fuzz mathpaper_fuzzer "$dialogue_seconds" "$corpus" 512 1 -dict="$fuzz_dir/dialogue.dict" "$@" ||
  status=$?
if [ "$status" -eq 0 ] && [ "$paper_seconds" -gt 0 ]; then
  fuzz PaperBytesFuzzer "$paper_seconds" "$corpus-paper-bytes" 8192 20 "$@" || status=$?
fi
if [ "$status" -eq 0 ] && [ "$paper_seconds" -gt 0 ]; then
  fuzz PaperValueFuzzer "$paper_seconds" "$corpus-paper-values" 512 20 "$@" || status=$?
fi

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
  keep_scratch=1
  echo "fuzzing failed (status $status); sandboxes kept in $scratch; findings:" >&2
  for input in "$findings"/*; do
    [ -e "$input" ] || continue
    echo "$input:" >&2
    od -An -tx1 -v "$input" | tr -s ' \n' ' ' | fold -w 96 >&2
    echo >&2
  done
  # A finding without a failing status (none is known) still fails the run.
  [ "$status" -ne 0 ] || status=1
  exit "$status"
fi
echo "fuzzing found nothing in ${duration}s"
