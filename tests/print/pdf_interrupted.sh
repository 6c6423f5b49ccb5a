#!/usr/bin/env bash
# mathpaper-print --format pdf ended from a real terminal (a tmux pane) while the browser prints:
# Ctrl-C ends the program with the status of SIGINT (130), and the terminal closing ends it too;
# either way the browser's whole tree is gone first (the tests' stand-in, which ignores a request
# to end and has started a child that does too) and its folder with it. Then Ctrl-C again with
# the real Chromium, where it is installed: none of its processes outlives the program.
#   pdf_interrupted.sh PRINT_PROGRAM STAND_IN
set -uo pipefail
program=$(realpath "$1")
stand_in=$(realpath "$2")
scratch=$(mktemp -d)
# shellcheck source-path=SCRIPTDIR source=../support/tmux-pane.sh
source "$(dirname "$0")/../support/tmux-pane.sh"
at_exit tmux_ kill-server
at_exit rm -rf "$scratch"
command -v tmux >/dev/null || skip_test "tmux is not installed (Debian package tmux)"
command -v dash >/dev/null || skip_test "dash is not installed (Debian package dash)"

mkdir -p "$scratch/bin" "$scratch/tmp" "$scratch/work"
cp "$stand_in" "$scratch/bin/chromium"
printf '1.37 + 4 = ?\n\n2.5 / (3 - 3) = ?\n\n' >"$scratch/work/a.txt"

# Whether the process PID runs: one that has ended but that nobody reaped (its parent gone, and
# no init here that reaps) has ended all the same.
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# Waits up to a minute until FILE has COUNT lines; otherwise the test fails.
wait_for_lines() {
  for _ in $(seq 1 600); do
    [ -e "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail_now "$1 never had $2 lines; the screen shows:"$'\n'"$(screen)"
}

# Fails unless none of the processes PID... runs within ten seconds.
expect_ended() {
  for _ in $(seq 1 100); do
    local left=()
    for pid in "$@"; do
      running "$pid" && left+=("$pid")
    done
    [ ${#left[@]} -eq 0 ] && return 0
    sleep 0.1
  done
  fail_later "still running: ${left[*]}: $(for pid in "${left[@]}"; do tr '\0' ' ' <"/proc/$pid/cmdline"; echo; done)"
}

expect_nothing_left() {
  [ -z "$(ls -A "$scratch/tmp")" ] || fail_later "$1: left in the temporary folder: $(ls -A "$scratch/tmp")"
  [ ! -e "$scratch/work/a.pdf" ] || fail_later "$1: a PDF was published"
}

# The print in a fresh pane's interactive shell, the stand-in printing as MODE says; sets `pids`
# to the stand-ins' once both have started, and `print_pid` to the program's.
start_print() {
  rm -f "$scratch/work/stand-in-pids.txt"
  new_pane -x 150 -y 20 -c "$scratch/work" "dash -i"
  type_line "PATH='$scratch/bin' MATHPAPER_STAND_IN=stubborn TMPDIR='$scratch/tmp' '$program' --answers --format pdf a.txt"
  wait_for_lines "$scratch/work/stand-in-pids.txt" 2
  mapfile -t pids <"$scratch/work/stand-in-pids.txt"
  # The program is the parent of the stand-in that no stand-in started.
  print_pid=""
  for pid in "${pids[@]}"; do
    parent=$(sed 's/.*) //' "/proc/$pid/stat" | cut -d' ' -f2)
    [[ " ${pids[*]} " == *" $parent "* ]] || print_pid=$parent
  done
  [ -n "$print_pid" ] || fail_now "no program above the stand-ins ${pids[*]}"
}

# Ctrl-C at the terminal: the status of SIGINT, after the tree and the folder are gone.
start_print
tmux_ send-keys -t 0 C-c
type_line 'echo "exit status $?"'
wait_for "exit status 130"
expect_ended "${pids[@]}" "$print_pid"
expect_nothing_left "Ctrl-C"

# The terminal closes under the program (its window shut, the connection lost).
start_print
tmux_ kill-server
expect_ended "${pids[@]}" "$print_pid"
expect_nothing_left "the terminal closed"

# The real browser, printing enough papers to be still at work after a few seconds.
chromium=$(command -v chromium || true)
if [ -n "$chromium" ]; then
  mkdir -p "$scratch/work/papers"
  paper=""
  for n in $(seq 1 30); do
    paper+="$n.($n + 37) * √(16 + $n) - 5 / (3 + $n) = ?"$'\n\n'
  done
  for n in $(seq 1 400); do
    printf '%s' "$paper" >"$scratch/work/papers/$n.txt"
  done
  new_pane -x 150 -y 20 -c "$scratch/work" "dash -i"
  type_line "TMPDIR='$scratch/tmp' '$program' --answers --format pdf -o a.pdf papers"
  # Its processes are those that name the folder of the print on their command line (and this
  # grep, which ends at once).
  browsers=()
  for _ in $(seq 1 600); do
    mapfile -t browsers < <(grep -lsF -- "$scratch/tmp/mathpaper-pdf-" /proc/[0-9]*/cmdline |
      cut -d/ -f3)
    [ ${#browsers[@]} -ge 4 ] && break
    sleep 0.1
  done
  [ ${#browsers[@]} -ge 4 ] || fail_now "Chromium did not start: $(screen)"
  sleep 2
  tmux_ send-keys -t 0 C-c
  type_line 'echo "exit status $?"'
  wait_for "exit status 130"
  expect_ended "${browsers[@]}"
  expect_nothing_left "Chromium"
else
  echo "SKIPPED: the part with the real browser: chromium is not installed (Debian package chromium)"
fi

finish_checks "the browser's tree and folder went with the program on Ctrl-C and a closed terminal"
