#!/usr/bin/env bash
# Times a login's history load against `sort -u` over the same paper files, side by side, and
# reads the peak memory of both.
#
#   bench/compare-sort.sh [papers]      (default 10000 papers of 30 questions)
#
# Environment:
#   LEVELS            levels to make fixtures of (default "primary middle high")
#   REPS              timed runs of each command, alternating, the median counts (default 11)
#   BUILD_DIR         where history_load is built (default build-bench beside bench/)
#   BASELINE_LOADER   another build's history_load, timed in the same rounds (to compare builds)
set -euo pipefail

readonly papers="${1:-10000}"
readonly levels="${LEVELS:-primary middle high}"
readonly reps="${REPS:-11}"
readonly repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly build="${BUILD_DIR:-$repo/build-bench}"
readonly baseline="${BASELINE_LOADER:-}"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DMATHPAPER_BUILD_BENCHMARKS=ON -DMATHPAPER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target history_load -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
readonly loader="$build/bench/history_load"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/mathpaper-compare-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# Wall time of one run of the command, in nanoseconds; its output is thrown away.
run_ns() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

ms() {
  awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

# Sets `cmd` to the command line of the named measurement for the current fixture.
command_of() {
  case "$1" in
    login) cmd=("$loader" login "$root" "$level") ;;
    login-logout) cmd=("$loader" login-logout "$root" "$level") ;;
    sort-u) cmd=(sort -u "${files[@]}") ;;
    sort-u-C) cmd=(env LC_ALL=C sort -u "${files[@]}") ;;
    baseline-login) cmd=("$baseline" login "$root" "$level") ;;
  esac
}

# Peak resident memory of one run, in KiB.
peak_kib() {
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
  else
    echo "n/a"
  fi
}

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
  "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "fixture: $papers papers of 30 questions per level; median of $reps alternating runs, in ms"

for level in $levels; do
  root="$scratch/$level"
  "$loader" make "$root" "$level" "$papers"
  files=("$root"/paper/tom/*.txt)

  names=(login login-logout sort-u sort-u-C)
  if [[ -n "$baseline" ]]; then
    names+=(baseline-login)
  fi

  # One untimed run of each warms the page cache for all alike.
  for name in "${names[@]}"; do
    command_of "$name"
    "${cmd[@]}" >/dev/null
  done
  for ((i = 0; i < reps; ++i)); do
    for name in "${names[@]}"; do
      command_of "$name"
      run_ns "${cmd[@]}" >>"$scratch/$level.$name"
    done
  done

  declare -A median_ns=()
  echo
  echo "$level: $(cat "${files[@]}" | wc -c) bytes in ${#files[@]} files"
  for name in "${names[@]}"; do
    median_ns[$name]=$(median <"$scratch/$level.$name")
    command_of "$name"
    printf '  %-15s %9s ms   peak %9s KiB\n' "$name" "$(ms "${median_ns[$name]}")" \
      "$(peak_kib "${cmd[@]}")"
  done
  printf '  login / sort -u = %s   login / sort -u (LC_ALL=C) = %s   login-logout / sort -u = %s\n' \
    "$(ratio "${median_ns[login]}" "${median_ns[sort-u]}")" \
    "$(ratio "${median_ns[login]}" "${median_ns[sort-u-C]}")" \
    "$(ratio "${median_ns[login-logout]}" "${median_ns[sort-u]}")"
  if [[ -n "$baseline" ]]; then
    printf '  login / baseline-login = %s\n' \
      "$(ratio "${median_ns[login]}" "${median_ns[baseline-login]}")"
  fi
  unset median_ns
  rm -rf "$root"
done
echo
echo "sort -u runs in the current locale ($(locale | sed -n 's/^LC_COLLATE=//p')) and, as sort-u-C," \
  "with LC_ALL=C; a ratio below 1 means the login is the faster"
