#!/usr/bin/env bash
# mathpaper-print.exe --format pdf under wine, in a console on a tmux terminal, ended by Ctrl-C
# while the browser prints: the browser's whole tree (the tests' stand-in as Edge, which has
# started a child of its own) ends with the program, and its folder in the temporary folder is
# removed. (A console that closes cannot be had under wine: it ends a program by a unix signal,
# which no Windows handler sees.)
#   pdf_interrupted.sh WINE_RUN PRINT_PROGRAM STAND_IN
set -uo pipefail
wine_run=$(realpath "$1")
program=$(realpath "$2")
stand_in=$(realpath "$3")
scratch=$(mktemp -d)
# shellcheck source-path=SCRIPTDIR source=../support/tmux-pane.sh
source "$(dirname "$0")/../support/tmux-pane.sh"
app_paths='HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\msedge.exe'
at_exit tmux_ kill-server
at_exit "$wine_run" reg delete "$app_paths" /f
at_exit rm -rf "$scratch"
for tool in tmux wine; do
  command -v "$tool" >/dev/null || skip_test "$tool is not installed (Debian package $tool)"
done
windows_name() { "$wine_run" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unix_name() { "$wine_run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

mkdir -p "$scratch/edge" "$scratch/work"
cp "$stand_in" "$scratch/edge/msedge.exe"
printf '1.37 + 4 = ?\r\n\r\n2.5 / (3 - 3) = ?\r\n\r\n' >"$scratch/work/试卷.txt"
"$wine_run" reg add "$app_paths" /ve /d "$(windows_name "$scratch/edge/msedge.exe")" /f >/dev/null
temporary=$(unix_name "$("$wine_run" cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')")
[ -d "$temporary" ] || fail_now "no temporary folder: $temporary"
before=$(ls "$temporary" | grep '^mathpaper-pdf-' || true)

# From cmd, as a teacher types it: the console then holds cmd too, and the program is the
# command-line one.
new_pane -x 150 -y 20 -c "$scratch/work" \
  "MATHPAPER_STAND_IN=stubborn '$wine_run' cmd /c '$(windows_name "$program")' --answers --format pdf 试卷.txt; echo \"exit status \$?\"; sleep 600"
for _ in $(seq 1 600); do
  [ -e "$scratch/work/stand-in-pids.txt" ] && [ "$(wc -l <"$scratch/work/stand-in-pids.txt")" -ge 2 ] &&
    break
  sleep 0.1
done
[ -e "$scratch/work/stand-in-pids.txt" ] && [ "$(wc -l <"$scratch/work/stand-in-pids.txt")" -ge 2 ] ||
  fail_now "the stand-ins did not start; the screen shows:"$'\n'"$(screen)"
# The stand-ins as this system sees them: the processes that run the copy of it.
mapfile -t browsers < <(grep -lasF -- "$(basename "$scratch")\\edge\\msedge.exe" /proc/[0-9]*/cmdline |
  cut -d/ -f3)
[ ${#browsers[@]} -ge 2 ] || fail_later "the stand-ins are not to be seen: ${browsers[*]}"
[ -n "$(comm -13 <(echo "$before") <(ls "$temporary" | grep '^mathpaper-pdf-' || true))" ] ||
  fail_later "no folder of the print in $temporary"

tmux_ send-keys -t 0 C-c
wait_for "exit status"
for _ in $(seq 1 100); do
  left=()
  for pid in "${browsers[@]}"; do
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
    [ -n "$state" ] && [ "$state" != Z ] && left+=("$pid")
  done
  [ ${#left[@]} -eq 0 ] && break
  sleep 0.1
done
[ ${#left[@]} -eq 0 ] || fail_later "still running after Ctrl-C: ${left[*]}"
after=$(ls "$temporary" | grep '^mathpaper-pdf-' || true)
[ "$after" = "$before" ] || fail_later "left in $temporary: $(comm -13 <(echo "$before") <(echo "$after"))"
[ ! -e "$scratch/work/试卷.pdf" ] || fail_later "a PDF was published"

finish_checks "Ctrl-C ended the browser's tree and removed its folder"
