#!/usr/bin/env bash
# Runs the README's own commands as a reader does, in the build of `cmake --workflow --preset
# package` (CI runs it right after that step):
#   tests/packages/readme.sh
# the build command of "Build and run", after the programs it must give are removed (so that it
# has to make them again), then the program it starts, and then the print example of "Printing
# a paper and its key" on a paper the program wrote. A README that builds one program and
# then runs the other fails here.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/packages/checks.sh
repo=$PWD
scratch=$(mktemp -d)
at_exit rm -rf "$scratch"

# The fenced block that follows the README line containing $1, without its fences; the lines
# continued with "\" are joined.
readme_block() {
  awk -v marker="$1" '
    found == 0 && index($0, marker) { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```/ { exit }
    found == 2 { print }' README.md | sed -e ':a' -e '/\\$/N; s/\\\n//; ta'
}

run_block=$(readme_block "builds it optimised and starts it")
[ -n "$run_block" ] || fail_now "the README has no run command under \"Build and run\""
# The cmake commands of the run command; installing the packages is the CI's own step.
mapfile -t cmake_commands < <(grep -oE 'cmake --[^&()]*[^&() ]' <<<"$run_block")
[ ${#cmake_commands[@]} -gt 0 ] || fail_now "the run command has no cmake command: $run_block"
start=$(grep -oE '\(cd [^)]*\)' <<<"$run_block" | tail -n 1)
[ -n "$start" ] || fail_now "the run command starts no program: $run_block"

print_example=$(readme_block "Printing a paper and its key" | grep -m1 'mathpaper-print')
[ -n "$print_example" ] || fail_now "the README has no print example"
read -r print_program _ <<<"$print_example"
print_paper=$(grep -oE '[^ ]+\.txt' <<<"$print_example")

# Everything the run command and the print example use must be made by the run command.
rm -f build/release/mathpaper "$print_program"
for command in "${cmake_commands[@]}"; do
  echo "== $command"
  eval "$command" >"$scratch/build.log" 2>&1 || fail_now "'$command' failed: $(tail -n 20 "$scratch/build.log")"
done
echo "== $start, left at once"
eval "$start" <<<'0' >"$scratch/dialogue" || fail_now "'$start' failed"
grep -q '=== 中小学数学试卷自动生成程序 ===' "$scratch/dialogue" || fail_now "'$start' did not start the program"
[ -x "$print_program" ] || fail_now "the run command does not build $print_program, which the print example runs"

# A paper of 李四 (初中), written by the program, where the example names it.
mkdir -p "$scratch/work"
cp demo/users.txt "$scratch/work/"
(cd "$scratch/work" && printf '1\n李四 456\n10\n-1\n0\n' | "$repo/build/release/mathpaper" >/dev/null 2>&1)
written=("$scratch"/paper/lisi/*.txt)
[ -f "${written[0]}" ] || fail_now "the program wrote no paper of 李四"
mkdir -p "$scratch/$(dirname "$print_paper")"
mv "${written[0]}" "$scratch/$print_paper"
echo "== $print_example"
(cd "$scratch" && eval "$repo/$print_example") >/dev/null || fail_now "'$print_example' failed"
grep -q '参考答案' "$scratch/${print_paper%.txt}（含答案）.html" || fail_now "'$print_example' wrote no key"
echo "== the README's run command and print example work"
