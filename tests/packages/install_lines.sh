#!/usr/bin/env bash
# Checks that the install lines of the README and of docs/ are whole:
#   tests/packages/install_lines.sh [source directory, default the one of this script]
# Each list of toolchain/packages/ names, on its "# command:" line, a documented command and,
# one a line, the Debian packages it needs. The fenced block of README.md or docs/*.md that runs
# that command must install exactly those packages, every such block that installs packages
# must be one of the lists', and every Debian package that a test's skip message names must be
# in the test command's list, so that a reader who runs the line runs every test.
set -euo pipefail
root=${1:-$(dirname "$0")/../..}
cd "$root"
source tests/support/shell-checks.sh

# The packages of the list $1, one a line, sorted; a second name on one line is a fault.
listed() {
  sed -e 's/#.*//' "$1" | awk -v list="$1" 'NF > 1 { print list ": two names on one line: " $0 >"/dev/stderr"; exit 1 }
    NF == 1 { print $1 }' | LC_ALL=C sort
}

# The documents that give install lines.
documents=(README.md docs/*.md)

# The fenced blocks of the documents that install packages, one a line, lines continued with
# "\" joined.
install_blocks() {
  awk '/^```/ { if (inside) { if (block ~ /apt-get install/) print block; inside = 0 } else { inside = 1; block = "" }; next }
    inside { block = block " " $0 }' "${documents[@]}" | sed -e 's/\\ */ /g' -e 's/  */ /g'
}

# The packages that the install block $1 names, one a line, sorted.
installed_by() {
  sed -e 's/.*apt-get install -y //' -e 's/ *&&.*//' <<<"$1" | tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort
}

mapfile -t blocks < <(install_blocks)
[ ${#blocks[@]} -gt 0 ] || fail_now "${documents[*]} have no install line"
matched=()
for list in toolchain/packages/*.txt; do
  command=$(sed -n 's/^# command: //p' "$list")
  [ -n "$command" ] || fail_now "$list names no command on a line '# command: ...'"
  packages=$(listed "$list") || fail_now "$list is malformed"
  duplicates=$(uniq -d <<<"$packages")
  [ -z "$duplicates" ] || fail_later "$list names twice: $duplicates"
  found=""
  for i in "${!blocks[@]}"; do
    if [[ ${blocks[$i]} == *"$command"* ]]; then
      found=${blocks[$i]}
      matched+=("$i")
    fi
  done
  if [ -z "$found" ]; then
    fail_later "${documents[*]} have no install line for '$command' ($list)"
    continue
  fi
  named=$(installed_by "$found")
  missing=$(LC_ALL=C comm -23 <(echo "$packages") <(echo "$named"))
  extra=$(LC_ALL=C comm -13 <(echo "$packages") <(echo "$named"))
  [ -z "$missing" ] || fail_later "the install line for '$command' lacks:" $missing
  [ -z "$extra" ] || fail_later "the install line for '$command' names what $list does not:" $extra
done
for i in "${!blocks[@]}"; do
  [[ " ${matched[*]} " == *" $i "* ]] ||
    fail_later "an install line runs no command of toolchain/packages/: ${blocks[$i]}"
done

# The packages that the tests' skip messages name, at the end of a parenthesis ("(Debian package
# X)", "(needs ... Debian packages X, Y)"), beyond the Windows build's own tests, which the
# Windows command does not run.
skip_packages=$(git ls-files tests fuzz ':!tests/windows' ':!tests/packages/install_lines.sh' |
  xargs grep -ohE 'Debian packages? [a-z0-9][a-z0-9.+-]*(, [a-z0-9][a-z0-9.+-]*)*\)' |
  sed -E -e 's/Debian packages? //' -e 's/\)$//' | tr ',' '\n' | tr -d ' ' | sed '/^$/d' |
  LC_ALL=C sort -u)
[ -n "$skip_packages" ] || fail_now "no skip message of the tests names a Debian package"
unlisted=$(LC_ALL=C comm -23 <(echo "$skip_packages") <(listed toolchain/packages/test.txt))
[ -z "$unlisted" ] || fail_later "tests skip for Debian packages that toolchain/packages/test.txt lacks:" $unlisted

finish_checks "every install line of the README and of docs/ names the packages of its command"
