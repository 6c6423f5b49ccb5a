#!/usr/bin/env bash
# Checks that the .deb is reproducible: builds the checked-out commit again with
# `cmake --workflow --preset package`, from a fresh clone in another directory, at another
# time, and compares the two .deb files byte for byte:
#   tests/packages/reproducible.sh [build directory of the first build, default build/release]
# The first build must be of the commit as it stands, so the work tree must be clean.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/packages/checks.sh

build=${1:-build/release}
version=$(project_version "$build")
deb=mathpaper_${version}_amd64.deb
[ -f "$build/$deb" ] || fail "$build/$deb was not built"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  fail "the work tree has changes that are not committed: $build/$deb is not of one commit"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git clone --quiet --no-hardlinks "$PWD" "$scratch/clone"
git -C "$scratch/clone" checkout --quiet "$(git rev-parse HEAD)"
echo "== the package built again in $scratch/clone"
(cd "$scratch/clone" && cmake --workflow --preset package >"$scratch/build.log" 2>&1) ||
  fail "the second build failed: $(tail -n 20 "$scratch/build.log")"
again=$scratch/clone/build/release/$deb

if ! cmp -s "$build/$deb" "$again"; then
  # Names the members of the .deb, and the files in them, that differ.
  first=$(realpath "$build/$deb")
  mkdir "$scratch/first" "$scratch/second"
  (cd "$scratch/first" && ar x "$first")
  (cd "$scratch/second" && ar x "$again")
  for member in $(ar t "$build/$deb"); do
    cmp -s "$scratch/first/$member" "$scratch/second/$member" || echo "$member differs" >&2
  done
  diff <(dpkg-deb -c "$build/$deb") <(dpkg-deb -c "$again") >&2 || true
  fail "two builds of $(git rev-parse --short HEAD) gave different $deb files"
fi
echo "== two builds of $(git rev-parse --short HEAD) gave the same $deb, byte for byte"
