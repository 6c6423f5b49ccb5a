#!/usr/bin/env bash
# Checks that the packages are reproducible: builds the checked-out commit again, from a fresh
# clone in another directory, at another time, and compares the packages byte for byte: the
# .deb and the .tar.gz of `cmake --workflow --preset package`, or, for a Windows build, the zip
# of `cmake --workflow --preset windows-package`:
#   tests/packages/reproducible.sh [build directory of the first build, default build/release]
# The first build must be of the commit as it stands, so the work tree must be clean.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/packages/checks.sh

build=${1:-build/release}
version=$(project_version "$build")
if grep -q '^CMAKE_TOOLCHAIN_FILE:.*mingw' "$build/CMakeCache.txt"; then
  preset=windows-package
  built=build/windows
  packages=("mathpaper-$version-win64.zip")
else
  preset=package
  built=build/release
  packages=("mathpaper_${version}_amd64.deb" "mathpaper-$version-Linux.tar.gz")
fi
for package in "${packages[@]}"; do
  [ -f "$build/$package" ] || fail_now "$build/$package was not built"
done
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  fail_now "the work tree has changes that are not committed: $build is not of one commit"
commit=$(git rev-parse --short HEAD)

scratch=$(mktemp -d)
at_exit rm -rf "$scratch"
git clone --quiet --no-hardlinks "$PWD" "$scratch/clone"
git -C "$scratch/clone" checkout --quiet "$(git rev-parse HEAD)"
echo "== the packages built again in $scratch/clone"
(cd "$scratch/clone" && cmake --workflow --preset "$preset" >"$scratch/build.log" 2>&1) ||
  fail_now "the second build failed: $(tail -n 20 "$scratch/build.log")"

# Names what differs inside two .deb files $1 and $2: their members, and the files' listings.
explain_deb() {
  mkdir "$scratch/first" "$scratch/second"
  (cd "$scratch/first" && ar x "$1")
  (cd "$scratch/second" && ar x "$2")
  local member
  for member in $(ar t "$1"); do
    cmp -s "$scratch/first/$member" "$scratch/second/$member" || echo "$member differs" >&2
  done
  diff <(dpkg-deb -c "$1") <(dpkg-deb -c "$2") >&2 || true
}

# The entries of the zip $1, one a line: name, date, size and CRC.
zip_listing() {
  python3 -c 'import sys, zipfile
for e in zipfile.ZipFile(sys.argv[1]).infolist():
    print(e.filename, e.date_time, e.file_size, hex(e.CRC))' "$1"
}

for package in "${packages[@]}"; do
  first=$(realpath "$build/$package")
  again=$scratch/clone/$built/$package
  if ! cmp -s "$first" "$again"; then
    if [[ $package == *.deb ]]; then
      explain_deb "$first" "$again"
    elif [[ $package == *.zip ]]; then
      diff <(zip_listing "$first") <(zip_listing "$again") >&2 || true
    else
      diff <(tar -tvzf "$first") <(tar -tvzf "$again") >&2 || true
    fi
    fail_now "two builds of $commit gave different $package files"
  fi
  echo "== two builds of $commit gave the same $package, byte for byte"
done
