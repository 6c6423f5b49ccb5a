#!/usr/bin/env bash
# The Windows build's own desktop (src/platform/DesktopWindows.cpp): its file dialog and the note
# before it, shown for real by wine on a screen of their own (Xvfb; wine shows no window without
# an X server) and answered by the tests' second thread, as tests/windows/DesktopTestWindows.cpp
# says.
#   desktop_dialog.sh WINE_RUN DESKTOP_TESTS
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"
wine_run=$1
tests=$2
command -v Xvfb >/dev/null ||
  skip_test "no Xvfb (Debian package xvfb), and without an X server wine shows no window"

scratch=$(mktemp -d)
# Xvfb writes the number of the display it took once it takes connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.err" &
xvfb=$!
at_exit kill "$xvfb"
at_exit wait "$xvfb"
at_exit rm -rf "$scratch"
for _ in $(seq 1 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || fail_now "Xvfb did not start: $(cat "$scratch/xvfb.err")"
# On a wine desktop of its own, whose explorer draws on that screen: the other tests' programs
# share the default desktop, which has no screen, and never see these windows. Explorer does not
# pass the exit status on, so the tests' own summary tells.
DISPLAY=:$(head -n 1 "$scratch/display") "$wine_run" explorer /desktop=mathpaper-dialog,1024x768 \
  "$("$wine_run" winepath -w "$tests" 2>/dev/null | tr -d '\r')" 2>&1 | tr -d '\r' >"$scratch/out" || true
cat "$scratch/out"
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$scratch/out")
[ -n "$ran" ] && [ "$ran" -gt 0 ] || fail_now "the tests did not run to their end"
grep -q "^\[  PASSED  \] $ran tests\?\.\$" "$scratch/out" || fail_now "not all of the $ran tests passed"
echo "the $ran tests of the file dialog passed"
