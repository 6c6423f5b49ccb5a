#!/usr/bin/env bash
# mathpaper-print-gui.exe as Explorer starts it for papers dropped onto it: no console, the
# papers' Windows names as arguments. It must be a program of the GUI subsystem, write the page
# beside the first paper, the next free name where a page is there, and ask the shell to open
# each: the stand-in browser registered for .html in the prefix notes what it was asked to open.
# The console program, started on a console of its own as Explorer starts it for papers dropped
# onto it (here wine's console on a tmux terminal), must do the same.
#   launcher_drop.sh WINE_RUN LAUNCHER OPEN_RECORDER CONSOLE_PROGRAM
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"
trap 'echo "FAILED: line $LINENO: $BASH_COMMAND ended with status $?"' ERR
wine_run=$1
launcher=$2
recorder=$3
console_program=$4

scratch=$(mktemp -d)
socket=mathpaper-print-drop-$$
at_exit tmux -L "$socket" kill-server
at_exit rm -rf "$scratch"

# The subsystem field of the PE optional header: 2 is a GUI program, which gets no console.
pe_offset=$(od -An -tu4 -j 60 -N 4 "$launcher" | tr -d ' ')
subsystem=$(od -An -tu2 -j $((pe_offset + 92)) -N 2 "$launcher" | tr -d ' ')
[ "$subsystem" = 2 ] || fail_later "$launcher is of subsystem $subsystem, not the GUI one (2)"

windows_name() { "$wine_run" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# In the build's own prefix, so no page of a test reaches a browser of this machine (wine's own
# association for .html hands it to xdg-open). Wine reads the classes of HKCR only.
"$wine_run" reg add 'HKCR\.html' /ve /d mathpaper.test.page /f >/dev/null
"$wine_run" reg add 'HKCR\mathpaper.test.page\shell\open\command' /ve \
  /d "\"$(windows_name "$recorder")\" \"%1\"" /f >/dev/null

folder=$scratch/张三的试卷
mkdir -p "$folder"
printf '1.37 + 4 = ?\n\n2.12 * (7 + 30) = ?\n\n' >"$folder/2026-1-5-8-0-0.txt"
printf '1.√57 = ?\n\n' >"$folder/2026-1-5-8-0-1.txt"
first=$(windows_name "$folder/2026-1-5-8-0-0.txt")
second=$(windows_name "$folder/2026-1-5-8-0-1.txt")
record=$scratch/opened-by-shell.txt

# Waits until the stand-in has noted $1 lines.
await_record() {
  for _ in $(seq 1 120); do
    [ -f "$record" ] && [ "$(wc -l <"$record")" -ge "$1" ] && return 0
    sleep 0.5
  done
  return 1
}

for round in 1 2; do
  (cd "$scratch" && "$wine_run" "$launcher" "$first" "$second" >out 2>err) ||
    fail_later "round $round: status $?: $(cat "$scratch/err")"
  await_record "$round" || fail_later "round $round: the shell was not asked to open a page"
done
# The console program on a console that is its alone.
tmux -L "$socket" new-session -d -x 120 -y 20 -c "$scratch" \
  "$(printf '%q ' "$wine_run" "$console_program" "$first") >console-out 2>&1; sleep 1"
await_record 3 || fail_later "the console program did not ask the shell to open its page"
[ -s "$folder/2026-1-5-8-0-0_3.html" ] || fail_later "the console program wrote no page: $(ls "$folder")"

[ -s "$folder/2026-1-5-8-0-0.html" ] || fail_later "no page beside the first paper: $(ls "$folder")"
[ -s "$folder/2026-1-5-8-0-0_2.html" ] || fail_later "no page under the next free name: $(ls "$folder")"
grep -q '√57' "$folder/2026-1-5-8-0-0.html" || fail_later "the page lacks the second paper"
expected="$(windows_name "$folder/2026-1-5-8-0-0.html")
$(windows_name "$folder/2026-1-5-8-0-0_2.html")
$(windows_name "$folder/2026-1-5-8-0-0_3.html")"
[ "$(tr -d '\r' <"$record")" = "$expected" ] ||
  fail_later "the shell was asked to open '$(cat "$record")', not '$expected'"
[ ! -s "$scratch/out" ] && [ ! -s "$scratch/err" ] || fail_later "it wrote to a console: $(cat "$scratch/out" "$scratch/err")"

finish_checks "the dropped papers were printed and their pages opened"
