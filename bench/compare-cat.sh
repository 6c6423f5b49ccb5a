#!/usr/bin/env bash
# Times a login's history load against `cat` over the same paper files and against the floor of
# reading them (read_floor: open, read and close each file), at several history sizes in one
# run, and reads the peak memory of each.
#
#   bench/compare-cat.sh [papers...]     (default 1000 10000 100000 papers of 30 questions)
#
# Environment:
#   LEVEL       level of the fixtures' questions: primary (default), middle or high
#   REPS        timed rounds per size (default 11); each round runs the login, cat and the floor
#               once, in an order that turns with the round, and the medians count
#   BUILD_DIR   where history_load and read_floor are built (default build-bench beside bench/)
#   CALLGRIND   when 1, also counts the instructions of each at sizes up to 10000 papers
#   KEEP        a directory to keep the fixtures in and reuse them from (default: made anew)
#   BASELINE_LOADER  another build's history_load, whose login joins every round beside this
#                    one's (to compare two builds of the login side by side)
#   CMAKE_BUILD_PARALLEL_LEVEL  jobs of the build (default: the machine's CPUs)
set -euo pipefail

readonly level="${LEVEL:-primary}"
readonly reps="${REPS:-11}"
readonly repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly build="${BUILD_DIR:-$repo/build-bench}"
readonly baseline="${BASELINE_LOADER:-}"
sizes=("$@")
if ((${#sizes[@]} == 0)); then
  sizes=(1000 10000 100000)
fi

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DMATHPAPER_BUILD_BENCHMARKS=ON -DMATHPAPER_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target history_load read_floor \
  -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
readonly loader="$build/bench/history_load"
readonly floor="$build/bench/read_floor"

if [[ -n "${KEEP:-}" ]]; then
  scratch="$KEEP"
  mkdir -p "$scratch"
else
  scratch="$(mktemp -d "${TMPDIR:-/tmp}/mathpaper-compare-XXXXXX")"
  trap 'rm -rf "$scratch"' EXIT
fi
# cat takes 100,000 paths on its command line; the limit on their length follows the stack's.
ulimit -s 262144

# Wall time of one run of the command, in microseconds; its output is thrown away.
run_us() {
  local start end
  start=${EPOCHREALTIME/./}
  "$@" >/dev/null
  end=${EPOCHREALTIME/./}
  echo $((end - start))
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Peak resident memory of one run, in KiB.
peak_kib() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
}

# User-space instructions of one run.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : //p'
}

# Makes the fixture of `papers` papers in $root (kept when already there) and sets `text_bytes`.
fixture() {
  root="$scratch/$level-$1"
  if [[ ! -f "$root/text-bytes" ]]; then
    rm -rf "$root"
    mkdir -p "$root"
    "$loader" make "$root" "$level" "$1" | sed -n 's/.*questions, \([0-9]*\) bytes.*/\1/p' \
      >"$root/text-bytes"
  fi
  text_bytes=$(cat "$root/text-bytes")
}

# Sets `cmd` to the command line of the named measurement; run in $root/work, as a login is.
command_of() {
  case "$1" in
    login) cmd=("$loader" login "$root" "$level") ;;
    baseline) cmd=("$baseline" login "$root" "$level") ;;
    cat) cmd=(cat "${files[@]}") ;;
    floor) cmd=("$floor" ../paper/tom) ;;
  esac
}

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
  "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory"
echo "papers of 30 $level questions; median of $reps rounds; wall times in ms"

empty="$scratch/$level-empty"
"$loader" make "$empty" "$level" 0 >/dev/null
empty_kib=$(peak_kib "$loader" login "$empty" "$level")
echo "peak memory of a login without papers: $empty_kib KiB"

names=(login cat floor)
if [[ -n "$baseline" ]]; then
  names+=(baseline)
  echo "baseline: $baseline login, in the same rounds"
fi
declare -A per_paper_us=() against_baseline=()
printf '\n%8s %9s %9s %9s %7s %7s %9s %9s %9s %7s  %s\n' papers login cat floor \
  login/cat pairs login/floor 'peak KiB' 'text KiB' 'mem/text' 'load'
for papers in "${sizes[@]}"; do
  fixture "$papers"
  pushd "$root/work" >/dev/null
  files=(../paper/tom/*.txt)
  for name in "${names[@]}"; do  # warms the page cache and the directory cache for all alike
    command_of "$name"
    "${cmd[@]}" >/dev/null
  done
  rm -f "$root"/*.us "$root/pairs" "$root/baseline-pairs"
  for ((round = 0; round < reps; ++round)); do
    for ((i = 0; i < ${#names[@]}; ++i)); do
      name=${names[$(((i + round) % ${#names[@]}))]}
      command_of "$name"
      run_us "${cmd[@]}" >>"$root/$name.us"
    done
    # The login and cat of one round ran next to each other, under the same load.
    paste "$root/login.us" "$root/cat.us" | tail -n 1 | awk '{ print $1 / $2 }' >>"$root/pairs"
    if [[ -n "$baseline" ]]; then
      paste "$root/login.us" "$root/baseline.us" | tail -n 1 | awk '{ print $1 / $2 }' \
        >>"$root/baseline-pairs"
    fi
  done
  login_us=$(median <"$root/login.us")
  cat_us=$(median <"$root/cat.us")
  floor_us=$(median <"$root/floor.us")
  pairs=$(median <"$root/pairs")
  command_of login
  peak=$(peak_kib "${cmd[@]}")
  load=$(cut -d' ' -f1 /proc/loadavg)
  per_paper_us[$papers]=$(awk -v t="$login_us" -v n="$papers" 'BEGIN { print t / n }')
  awk -v p="$papers" -v l="$login_us" -v c="$cat_us" -v f="$floor_us" -v r="$pairs" \
    -v peak="$peak" -v empty="$empty_kib" -v text="$text_bytes" -v load="$load" 'BEGIN {
      printf "%8d %9.1f %9.1f %9.1f %7.2f %7.2f %9.2f %9d %9.0f %7.2f  %s\n", p, l / 1e3, c / 1e3,
        f / 1e3, l / c, r, l / f, peak, text / 1024, (peak - empty) * 1024 / text, load }'
  if [[ -n "$baseline" ]]; then
    command_of baseline
    against_baseline[$papers]=$(awk -v l="$login_us" -v b="$(median <"$root/baseline.us")" \
      -v r="$(median <"$root/baseline-pairs")" -v peak="$peak" -v bpeak="$(peak_kib "${cmd[@]}")" \
      -v p="$papers" 'BEGIN {
        printf "%8d %9.1f %9.1f %9.3f %9.3f %9d %9d", p, l / 1e3, b / 1e3, l / b, r, peak, bpeak }')
  fi
  if [[ "${CALLGRIND:-0}" == 1 && "$papers" -le 10000 ]]; then
    for name in "${names[@]}"; do
      command_of "$name"
      echo "         instructions of $name: $(instructions "${cmd[@]}")"
    done
  fi
  popd >/dev/null
done

if [[ -n "$baseline" ]]; then
  echo
  printf '%8s %9s %9s %9s %9s %9s %9s\n' papers login baseline 'l/base' pairs 'peak KiB' 'base KiB'
  for papers in "${sizes[@]}"; do
    echo "${against_baseline[$papers]}"
  done
  echo "l/base: login / baseline of the medians; pairs: median of the rounds' own ratios"
fi

echo
echo "login/cat: of the medians; pairs: median of the rounds' own login/cat ratios;"
echo "mem/text: (peak - peak without papers) / question text; load: load average after the size"
previous=""
for papers in "${sizes[@]}"; do
  if [[ -n "$previous" ]]; then
    awk -v a="$previous" -v b="$papers" -v ta="${per_paper_us[$previous]}" \
      -v tb="${per_paper_us[$papers]}" 'BEGIN {
        printf "time per paper at %d / at %d papers: %.2f\n", b, a, tb / ta }'
  fi
  previous=$papers
done
