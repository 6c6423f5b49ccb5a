# shellcheck shell=bash
# Shell functions shared by the checks of the packages: tests/packages/linux.sh for the .deb and
# the .tar.gz, tests/packages/windows.sh for the zip and the installer. Source it; every check
# ends the script with a message naming what is wrong (fail_now).

# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/shell-checks.sh"

# Prints the project version that the build directory $1 was configured with.
project_version() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null)
  [ -n "$version" ] || fail_now "no project version in $1/CMakeCache.txt"
  echo "$version"
}

# Checks that the tree $1 holds exactly the files $2... (paths relative to $1), nothing more.
expect_only_files() {
  local root=$1
  shift
  local expected actual
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  actual=$(cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort)
  [ "$actual" = "$expected" ] ||
    fail_now "$root holds other files than expected:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
}

# Checks that the tree $1 holds the files $2... (paths relative to $1), among others.
expect_files() {
  local root=$1
  shift
  local file
  for file in "$@"; do
    [ -f "$root/$file" ] || fail_now "$root/$file is missing"
  done
}

# Checks that every line of the text file $1 ends in CRLF, and that the file ends with one.
expect_crlf() {
  if [ "$(grep -c $'\r$' "$1")" -ne "$(wc -l <"$1")" ] ||
    [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" != '\n' ]; then
    fail_now "$1 is not CRLF throughout"
  fi
}
