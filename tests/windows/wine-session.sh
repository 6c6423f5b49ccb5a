#!/usr/bin/env bash
# One wine session for a whole run of the Windows tests, in the build tree's wine prefix:
#   tests/windows/wine-session.sh start|stop BUILD_DIRECTORY
# start: a wine server that stays (wineserver -p) and the session's services (services.exe,
# winedevice.exe, plugplay.exe, rpcss.exe), started once with their standard handles on
# /dev/null. Without it, the first wine process of each session starts the server and those
# services, which inherit its standard output: CTest then waits for the end of that output until
# the whole session ends (a test of 0.2 s took 57 s, or hung when the server stayed), and a test
# that starts while a session ends can fail at once with no output. stop: ends the session.
set -euo pipefail
action=$1
build=$(realpath "$2")
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || { echo "${0##*/}: no wine prefix in $build" >&2; exit 1; }
case "$action" in
  start)
    wineserver -p </dev/null >/dev/null 2>&1
    # Any program starts the session's services; cmd ends at once.
    LC_ALL=C.UTF-8 wine cmd.exe /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: ${0##*/} start|stop BUILD_DIRECTORY" >&2
    exit 2
    ;;
esac
