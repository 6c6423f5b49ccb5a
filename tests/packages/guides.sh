#!/usr/bin/env bash
# Keeps the two Chinese guides for teachers from telling different things, or things the
# programs no longer do: packaging/debian/使用说明.in (Linux) and packaging/windows/README.txt.
#   tests/packages/guides.sh MATHPAPER MATHPAPER_PRINT
# Both must name the same options, each an option of one of the programs' --help; the same
# commands of the dialogue; the same default names of the printed documents; and every message
# of the programs they quote (an exclamation “…！”) must be one the programs' sources hold.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/shell-checks.sh
mathpaper=$1
mathpaper_print=$2

linux=packaging/debian/使用说明.in
windows=packaging/windows/README.txt

# What the guide $2 names that matches the extended regular expression $1, one a line, sorted;
# the lines of other programs' commands (mkdir -p) left out.
named() { grep -vE '^ *(mkdir|cp|cd) ' "$2" | grep -oE -- "$1" | LC_ALL=C sort -u; }

# Checks that both guides name the same things matching $1, which $2 calls them, and leaves
# them in `both`.
same_in_both() {
  local in_linux in_windows
  in_linux=$(named "$1" "$linux" | sed -E "s/^$3//" | LC_ALL=C sort -u)
  in_windows=$(named "$1" "$windows" | sed -E "s/^$3//" | LC_ALL=C sort -u)
  [ -n "$in_linux" ] || fail_later "$linux names no $2"
  [ "$in_linux" = "$in_windows" ] ||
    fail_later "the guides name different $2:"$'\n'"$(diff <(echo "$in_linux") <(echo "$in_windows"))"
  both=$in_linux
}

# An option stands after a blank, a parenthesis or a Chinese comma, or at the start of a line.
same_in_both '(^|[ （(，、])--?[a-z][a-z-]*' options '[ （(，、]'
options=$both
help=$("$mathpaper" --help; "$mathpaper_print" --help)
for option in $options; do
  [ "$option" = "-1" ] && continue # the dialogue's logout, not an option
  grep -qE -- "(^|[ ,])$option([ ,=]|$)" <<<"$help" ||
    fail_later "the guides name $option, which neither program's --help lists"
done
same_in_both '切换为[小初高][学中]' "commands of the dialogue" ''
same_in_both '（(含答案|答案)）' "default names of the documents" ''


# The programs' own messages that the guides quote, as the sources hold them.
for guide in "$linux" "$windows"; do
  while IFS= read -r message; do
    git grep -qF "\"$message\"" -- src print ||
      fail_later "$guide quotes “$message”, which no source of the programs says"
  done < <(grep -oE '“[^”]*！”' "$guide" | sed -e 's/^“//' -e 's/”$//' | sort -u)
done

finish_checks "the Linux and Windows guides name the same options, commands and names"
