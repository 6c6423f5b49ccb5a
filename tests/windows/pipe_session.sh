#!/usr/bin/env bash
# One session typed on a pipe into the Linux program and into the Windows program under wine:
# standard output and standard error must agree, and the papers be alike but for each system's
# line end (LF, CR LF). The account directory holds a foreign <stamp>.tmp for each of the next
# seconds, which both must leave as it is, and the second paper of a second must be
# <stamp>_2.txt. TZ is set in the Olson form, which the Windows C runtime would misread as UTC;
# the paper names must carry the hour of that zone all the same. Last, both check an account file with a Chinese name.
#   pipe_session.sh LINUX_PROGRAM WINE_RUN WINDOWS_PROGRAM
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"
linux_program=$1
wine_run=$2
windows_program=$3
zone=Asia/Shanghai
if [ ! -e "/usr/share/zoneinfo/$zone" ]; then
  skip_test "no time zone data for $zone (Debian package tzdata)"
fi
export TZ=$zone

scratch=$(mktemp -d)
at_exit rm -rf "$scratch"

stamp_of() { date -d "@$1" +%Y-%-m-%-d-%-H-%-M-%-S; }

# Runs one session of the program given as words in the tree $scratch/$1; leaves out, err and
# the list of files, and puts the foreign temporary files in place first.
run_session() {
  local name=$1
  shift
  local root=$scratch/$name
  mkdir -p "$root/work" "$root/paper/zhangsan"
  printf '小学 张三 123\n' >"$root/work/users.txt"
  local now
  now=$(date +%s)
  for second in $(seq 0 20); do
    printf "someone else's\r\n" >"$root/paper/zhangsan/$(stamp_of $((now + second))).tmp"
  done
  printf '1\n张三 123\n10\n10\n-1\n0\n' >"$scratch/input"
  (cd "$root/work" && "$@" <"$scratch/input" >"$root/out" 2>"$root/err") ||
    fail_later "$name: exit status $?"
}

run_session linux "$linux_program"
run_session windows "$wine_run" "$windows_program"

for stream in out err; do
  cmp -s "$scratch/linux/$stream" "$scratch/windows/$stream" ||
    fail_later "standard ${stream/err/error} differs: $(diff "$scratch/linux/$stream" "$scratch/windows/$stream" | head -5)"
done

for name in linux windows; do
  dir=$scratch/$name/paper/zhangsan
  for tmp in "$dir"/*.tmp; do
    [ "$(cat "$tmp")" = "someone else's"$'\r' ] || fail_later "$name changed $(basename "$tmp")"
  done
  [ "$(find "$dir" -name '*.tmp' | wc -l)" -eq 21 ] || fail_later "$name removed a foreign .tmp"
  papers=$(cd "$dir" && ls -- *.txt 2>/dev/null | sort)
  [ "$(echo "$papers" | grep -c .)" -eq 2 ] || fail_later "$name left papers: $papers"
  first=$(echo "$papers" | grep -v _ | head -1)
  stamp=${first%.txt}
  # Two papers a few milliseconds apart share a second unless a second ended between them.
  if [ -e "$dir/${stamp}_2.txt" ] || [ "$(echo "$papers" | grep -c _)" -eq 0 ]; then
    :
  else
    fail_later "$name: the second paper of $stamp is not ${stamp}_2.txt: $papers"
  fi
  hour=$(echo "$stamp" | cut -d- -f4)
  [ "$hour" = "$(date +%-H)" ] || [ "$hour" = "$(date -d '-1 hour' +%-H)" ] ||
    fail_later "$name: $stamp does not carry the hour of $zone ($(date +%-H))"
  # Each system's own line end: LF on Linux, CR LF on Windows.
  ending=$([ $name = windows ] && echo crlf || echo lf)
  for paper in $(echo "$papers"); do
    fault=$(paper_fault "$dir/$paper" 10 "$ending")
    [ -z "$fault" ] || fail_later "$name: $fault"
  done
done

# An account file named in Chinese reaches the check through the UTF-16 command line, whatever
# the ANSI code page; both programs must find it and report the same.
for name in linux windows; do
  printf '小学 张三 123\n' >"$scratch/$name/work/账号.txt"
done
(cd "$scratch/linux/work" && "$linux_program" --check-users 账号.txt >"$scratch/linux/check" 2>&1) ||
  fail_later "linux: --check-users 账号.txt exit status $?"
(cd "$scratch/windows/work" && "$wine_run" "$windows_program" --check-users 账号.txt \
  >"$scratch/windows/check" 2>&1) || fail_later "windows: --check-users 账号.txt exit status $?"
cmp -s "$scratch/linux/check" "$scratch/windows/check" ||
  fail_later "--check-users 账号.txt differs: $(diff "$scratch/linux/check" "$scratch/windows/check" | head -5)"

finish_checks "the sessions agree"
