#!/usr/bin/env bash
# Tests packaging/debian/changelog.cmake, which writes the Debian changelog from CHANGELOG.md:
#   tests/packages/changelog.sh <cmake>
# A changelog of two versions comes out in Debian's format, as dpkg-parsechangelog reads it;
# each malformed CHANGELOG.md stops the build with a message saying what is wrong. Exits 77
# (skipped) where dpkg-parsechangelog is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/packages/checks.sh

cmake=${1:-cmake}
if ! command -v dpkg-parsechangelog >/dev/null; then
  skip_test "dpkg-parsechangelog is missing (Debian package dpkg-dev)"
fi
scratch=$(mktemp -d)
at_exit rm -rf "$scratch"

# Writes the changelog of $1 (the text of a CHANGELOG.md) for version 2.1.0 to $scratch/out;
# its messages go to $scratch/messages, and its status is the script's.
convert() {
  printf '%s' "$1" >"$scratch/CHANGELOG.md"
  rm -f "$scratch/out"
  "$cmake" -DCHANGELOG="$scratch/CHANGELOG.md" -DOUTPUT="$scratch/out" -DPACKAGE=mathpaper \
    -DVERSION=2.1.0 "-DMAINTAINER=A Teacher <teacher@school.example>" \
    -P packaging/debian/changelog.cmake >"$scratch/messages" 2>&1
}

echo "== two versions"
convert '# Changelog

Introduction, which the package leaves out; even with - a dash.

## 2.1.0 (2026-03-01)

- Papers keep `[brackets]`; and semicolons; in their text, and a long item goes on over
  an indented line, so that it has to be wrapped at the width that Debian changelogs keep.
- A second item.

## 2.0.0 (2025-12-31)

- The first.
' || fail_now "a good changelog was refused: $(cat "$scratch/messages")"
parsed=$(dpkg-parsechangelog -l "$scratch/out" --all --format rfc822)
[ "$(dpkg-parsechangelog -l "$scratch/out" -S Version)" = 2.1.0 ] || fail_now "the newest entry is not 2.1.0"
[ "$(grep -c '^Version: ' <<<"$parsed")" -eq 2 ] || fail_now "not two entries:"$'\n'"$parsed"
grep -qF ' -- A Teacher <teacher@school.example>  Sun, 1 Mar 2026 00:00:00 +0000' "$scratch/out" ||
  fail_now "the newest entry's trailer is wrong:"$'\n'"$(cat "$scratch/out")"
grep -qF ' -- A Teacher <teacher@school.example>  Wed, 31 Dec 2025 00:00:00 +0000' "$scratch/out" ||
  fail_now "the older entry's trailer is wrong:"$'\n'"$(cat "$scratch/out")"
grep -qF 'Papers keep [brackets]; and semicolons; in their text' "$scratch/out" ||
  fail_now "the item's text was changed:"$'\n'"$(cat "$scratch/out")"
! grep -q 'Introduction' "$scratch/out" || fail_now "the introduction is in the package's changelog"
[ "$(grep -c '^  \* ' "$scratch/out")" -eq 3 ] || fail_now "not three items:"$'\n'"$(cat "$scratch/out")"
long=$(awk 'length($0) > 80' "$scratch/out")
[ -z "$long" ] || fail_now "lines over 80 columns: $long"

echo "== malformed changelogs"
while IFS='|' read -r text message; do
  if convert "$(printf '%b' "$text")"; then
    fail_now "accepted: $text"
  fi
  grep -qF "$message" "$scratch/messages" || fail_now "for $text, no '$message' in: $(cat "$scratch/messages")"
done <<'CASES'
## 2.0.0 (2026-03-01)\n- An older version only.\n|the newest version is 2.0.0
## 2.1.0\n- No date.\n|heading is
## 2.1.0 (2026-03-01)\nA line that belongs to no item.\n|every line belongs
# Changelog\n\nNo version at all.\n|has no section
CASES
echo "== the changelog was written as Debian's, and every malformed one refused"
