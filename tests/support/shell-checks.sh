# shellcheck shell=bash
# The preamble of the project's shell tests and checks: how a check fails and how a test is
# skipped, one way for all. Source it first.
#   fail_now MESSAGE...    stops the script here, with the message: a check the rest needs
#   fail_later MESSAGE...  counts a failure, with the message, and goes on to the next check
#   finish_checks [LINE]   ends the script: status 1 when a failure was counted, else LINE and 0
#   skip_test REASON...    ends the script with 77, which CTest counts as skipped, saying why

failures=0

fail_now() {
  echo "FAILED: ${0##*/}: $*" >&2
  exit 1
}

fail_later() {
  echo "FAILED: ${0##*/}: $*" >&2
  failures=$((failures + 1))
}

finish_checks() {
  if [ "$failures" -gt 0 ]; then
    echo "${0##*/}: $failures of the checks failed" >&2
    exit 1
  fi
  if [ $# -gt 0 ]; then
    echo "$*"
  fi
  exit 0
}

skip_test() {
  echo "SKIPPED: $*"
  exit 77
}
