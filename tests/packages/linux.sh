#!/usr/bin/env bash
# Checks the Linux packages of a build made by `cmake --workflow --preset package`, as a Debian
# user or a school's administrator would take them:
#   tests/packages/linux.sh [build directory, default build/release]
# the files of `cmake --install` and of the .tar.gz; the .deb's fields, its dependencies and
# lintian, which fails on any error or warning; then, as root, the installed .deb: a session of
# mathpaper that leaves a paper, mathpaper-print on that paper, --version of both, and both
# manual pages through groff and man. The package is removed again at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/debian-packages.sh
ensure_debian_packages dpkg-dev lintian groff man-db binutils
source tests/packages/checks.sh

build=${1:-build/release}
version=$(project_version "$build")
deb=$build/mathpaper_${version}_amd64.deb
tgz=$build/mathpaper-$version-Linux.tar.gz
[ -f "$deb" ] || fail_now "$deb was not built"
[ -f "$tgz" ] || fail_now "$tgz was not built"
scratch=$(mktemp -d)
at_exit rm -rf "$scratch"

echo "== the installed files and the .tar.gz"
installed_files=(bin/mathpaper bin/mathpaper-print
  share/man/man1/mathpaper.1.gz share/man/man1/mathpaper-print.1.gz
  share/doc/mathpaper/README.md share/doc/mathpaper/users.txt
  share/doc/mathpaper/docs/printing.md share/doc/mathpaper/docs/accounts.md
  share/doc/mathpaper/docs/print-sheet.png share/doc/mathpaper/docs/print-key.png
  share/doc/mathpaper/copyright share/doc/mathpaper/changelog.gz share/doc/mathpaper/使用说明
  share/lintian/overrides/mathpaper)
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
expect_only_files "$scratch/prefix" "${installed_files[@]}"
tar -xzf "$tgz" -C "$scratch"
expect_only_files "$scratch/mathpaper-$version-Linux" "${installed_files[@]}"

echo "== the .deb"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends Recommends Suggests Description
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail_now "$deb is not version $version"
dpkg-deb --field "$deb" Depends | grep -q libc6 ||
  fail_now "$deb depends on no shared library: was dpkg-shlibdeps run?"
# libgcrypt is linked dynamically (LGPL): the package depends on Debian's.
dpkg-deb --field "$deb" Depends | grep -q libgcrypt20 || fail_now "$deb does not depend on libgcrypt20"
# The packaged changelog is the one of this version, in Debian's format.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/mathpaper/changelog.gz | gzip -d >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
  fail_now "the packaged changelog's newest version is not $version"
# mathpaper-print --open opens the document through xdg-open.
dpkg-deb --field "$deb" Recommends | grep -qw xdg-utils || fail_now "$deb does not recommend xdg-utils"
# mathpaper-print --format pdf has a browser print the page.
dpkg-deb --field "$deb" Suggests | grep -qw chromium || fail_now "$deb does not suggest chromium"
lintian --fail-on error,warning "$deb"
# No contact in the copyright file that receives no mail.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/mathpaper/copyright >"$scratch/copyright"
! grep -E '^Upstream-Contact:.*(noreply|[.@](example|invalid|test|localhost)>)' "$scratch/copyright" ||
  fail_now "the copyright file names a contact that receives no mail"
# Built with Debian's hardening flags: not even the information and pedantic levels find a
# hardening tag
# (no PIE, relro, immediate binding, fortified functions or stack protector missing).
hardening_tags=$(lintian --display-info --pedantic "$deb" | grep -E '^[A-Z]: [^ ]+: hardening-' || true)
[ -z "$hardening_tags" ] || fail_now "lintian --pedantic finds the binaries not hardened:"$'\n'"$hardening_tags"
grep -q -- '-D_FORTIFY_SOURCE=2 .*-fstack-protector-strong' "$build/compile_commands.json" ||
  fail_now "$build was not compiled with the fortified functions and the stack protector"
for program in mathpaper mathpaper-print; do
  dynamic=$(readelf -d "$scratch/prefix/bin/$program")
  grep -q 'FLAGS_1.*NOW.*PIE' <<<"$dynamic" || fail_now "$program is not a PIE bound at load time"
  grep -q 'BIND_NOW' <<<"$dynamic" || fail_now "$program is not marked BIND_NOW"
  readelf -lW "$scratch/prefix/bin/$program" | grep -q GNU_RELRO || fail_now "$program has no relro segment"
done

echo "== without a dpkg-shlibdeps that runs, no .deb is made"
# In a mount namespace of its own, an empty file stands in the place of dpkg-shlibdeps, as where
# dpkg-dev is missing: the package step must stop with a message rather than make a .deb with no
# dependencies.
: >"$scratch/no-shlibdeps"
if unshare -m true 2>/dev/null; then
  if unshare -m sh -c 'mount --bind "$1" /usr/bin/dpkg-shlibdeps && exec cpack --config "$2" -G DEB -B "$3"' \
    sh "$scratch/no-shlibdeps" "$build/CPackConfig.cmake" "$scratch/no-shlibdeps-out" >"$scratch/cpack.log" 2>&1; then
    fail_now "cpack made a .deb without dpkg-shlibdeps: $(tail -n 5 "$scratch/cpack.log")"
  fi
  tr -s ' \n' ' ' <"$scratch/cpack.log" | grep -q 'apt-get install dpkg-dev' ||
    fail_now "cpack without dpkg-shlibdeps did not say to install dpkg-dev: $(tail -n 5 "$scratch/cpack.log")"
  [ -z "$(find "$scratch/no-shlibdeps-out" -name '*.deb' 2>/dev/null)" ] || fail_now "a .deb was left without dpkg-shlibdeps"
else
  echo "(not tried: this system makes no mount namespace for unshare -m)"
fi

echo "== the installed .deb: a session, a printed paper, --version and the manual pages"
[ "$(id -u)" -eq 0 ] || fail_now "installing the .deb needs root"
dpkg -i "$deb" >/dev/null
at_exit dpkg -r mathpaper
mkdir "$scratch/work"
cp /usr/share/doc/mathpaper/users.txt "$scratch/work/"
printf '1\n张三 123\n10\n-1\n0\n' >"$scratch/input"
env -C "$scratch/work" /usr/bin/mathpaper <"$scratch/input" >"$scratch/output"
grep -qF '试卷生成成功！' "$scratch/output" || fail_now "the session made no paper: $(cat "$scratch/output")"
papers=("$scratch"/paper/zhangsan/*.txt)
if [ ${#papers[@]} -ne 1 ] || [ "$(grep -cE '^[0-9]+\.' "${papers[0]}")" -ne 10 ]; then
  fail_now "the session did not leave one paper of ten questions: ${papers[*]}"
fi
page=$(/usr/bin/mathpaper-print --answers "${papers[0]}")
[ "$page" = "${papers[0]%.txt}（含答案）.html" ] ||
  fail_now "mathpaper-print --answers wrote '$page', not the paper's（含答案）.html"
grep -q '参考答案' "$page" || fail_now "$page holds no answer key"
# The Chinese guide of the installed package, of this version, which both manual pages name.
guide=/usr/share/doc/mathpaper/使用说明
head -n 1 "$guide" | grep -qF "mathpaper $version 使用说明" || fail_now "$guide is not the guide of $version"
for program in mathpaper mathpaper-print; do
  MANWIDTH=80 man "$program" 2>/dev/null | grep -qF "$guide" || fail_now "man $program does not name $guide"
done
env -C "$scratch/work" /usr/bin/mathpaper --check-users >"$scratch/check" ||
  fail_now "the sample accounts do not pass the account check: $(cat "$scratch/check")"

for program in mathpaper mathpaper-print; do
  [ "$("/usr/bin/$program" --version)" = "$program $version" ] || fail_now "$program --version is not $version"
  manual=/usr/share/man/man1/$program.1.gz
  [ "$(man -w "$program")" = "$manual" ] || fail_now "man -w $program does not find $manual"
  gzip -dc "$manual" >"$scratch/$program.1"
  warnings=$(groff -k -Tutf8 -man -ww -z "$scratch/$program.1" 2>&1)
  [ -z "$warnings" ] || fail_now "groff warns about $manual:"$'\n'"$warnings"
  MANWIDTH=80 man -l "$manual" >"$scratch/manual" 2>"$scratch/man-warnings"
  [ ! -s "$scratch/man-warnings" ] || fail_now "man -l warns about $manual: $(cat "$scratch/man-warnings")"
  # Rendered, every section heading of the page stands on a line of its own, and the footer
  # names the version.
  while IFS= read -r heading; do
    grep -qxF "$heading" "$scratch/manual" || fail_now "man -l shows no section $heading of $manual"
  done < <(sed -n 's/^\.SH //p' "$scratch/$program.1" | tr -d '"')
  # Each option is described once: no item of the list of options is there twice.
  repeated=$(sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;p}}' "$scratch/$program.1" | sort | uniq -d)
  [ -z "$repeated" ] || fail_now "$manual describes more than once: $repeated"
  tail -n 1 "$scratch/manual" | grep -qF "mathpaper $version" ||
    fail_now "the footer of $manual does not name mathpaper $version"
done
echo "== the Linux packages passed"
