#!/usr/bin/env bash
# Runs the README's own commands as a reader does, in the build of `cmake --workflow --preset
# package` (CI runs it right after that step):
#   tests/packages/readme.sh
# the build command of the run command, after the programs it must give are removed (so that it
# has to make them again), then the program it starts, and then every printing command of the
# README (a line "$ build/release/print/mathpaper-print ...") on a paper the program wrote, from
# the repository's top folder as the README has it, each of whose output must be the line that
# follows it in the README and name a document that was written. A README that builds one
# program and then runs the other, or whose printing commands print another name, fails here.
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

run_block=$(readme_block "optimised and starts")
[ -n "$run_block" ] || fail_now "the README has no run command (a block after \"optimised and starts\")"
# The cmake commands of the run command; installing the packages is the CI's own step.
mapfile -t cmake_commands < <(grep -oE 'cmake --[^&()]*[^&() ]' <<<"$run_block")
[ ${#cmake_commands[@]} -gt 0 ] || fail_now "the run command has no cmake command: $run_block"
start=$(grep -oE '\(cd [^)]*\)' <<<"$run_block" | tail -n 1)
[ -n "$start" ] || fail_now "the run command starts no program: $run_block"

# The printing commands of the README's fenced blocks, each with the line after it (what it
# prints), as pairs of lines.
print_commands() {
  awk '/^```/ { inside = !inside; next }
    inside && pending != "" { print pending; print $0; pending = ""; next }
    inside && /^\$ build\/release\/print\/mathpaper-print / { pending = substr($0, 3) }' README.md
}
mapfile -t printing < <(print_commands)
[ ${#printing[@]} -gt 0 ] || fail_now "the README has no printing command (\$ build/release/print/mathpaper-print ...)"
read -r print_program _ <<<"${printing[0]}"

# Everything the run command and the printing commands use must be made by the run command.
rm -f build/release/mathpaper "$print_program"
for command in "${cmake_commands[@]}"; do
  echo "== $command"
  eval "$command" >"$scratch/build.log" 2>&1 || fail_now "'$command' failed: $(tail -n 20 "$scratch/build.log")"
done
echo "== $start, left at once"
eval "$start" <<<'0' >"$scratch/dialogue" || fail_now "'$start' failed"
grep -q '=== 中小学数学试卷自动生成程序 ===' "$scratch/dialogue" || fail_now "'$start' did not start the program"
[ -x "$print_program" ] || fail_now "the run command does not build $print_program, which the README's printing commands run"

# A paper of 张三 (小学), written by the program, under the name the README gives it; the top
# folder of the scratch tree stands for the repository's, where a session in demo/ leaves it.
print_paper=$(grep -oE 'paper/[^ ]+\.txt' <<<"${printing[0]}" | head -n 1)
[ -n "$print_paper" ] || fail_now "the first printing command names no paper: ${printing[0]}"
mkdir -p "$scratch/demo"
cp demo/users.txt "$scratch/demo/"
(cd "$scratch/demo" && printf '1\n张三 123\n10\n-1\n0\n' | "$repo/build/release/mathpaper" >/dev/null 2>&1)
written=("$scratch"/paper/zhangsan/*.txt)
[ -f "${written[0]}" ] || fail_now "the program wrote no paper of 张三"
if [ "${written[0]}" != "$scratch/$print_paper" ]; then
  mv "${written[0]}" "$scratch/$print_paper"
fi

for ((i = 0; i < ${#printing[@]}; i += 2)); do
  command=${printing[i]}
  expected=${printing[i + 1]}
  echo "== $command"
  output=$(cd "$scratch" && eval "$repo/$command") || fail_now "'$command' failed"
  [ "$output" = "$expected" ] || fail_now "'$command' printed '$output', where the README shows '$expected'"
  [ -s "$scratch/$output" ] || fail_now "'$command' wrote no $output"
done
# The key of the commands with --answers is in what they wrote.
for ((i = 0; i < ${#printing[@]}; i += 2)); do
  if [[ ${printing[i]} == *--answers* && ${printing[i + 1]} == *.html ]]; then
    grep -q '参考答案' "$scratch/${printing[i + 1]}" || fail_now "'${printing[i]}' wrote no key"
  fi
done
echo "== the README's run command and its $((${#printing[@]} / 2)) printing commands work"
