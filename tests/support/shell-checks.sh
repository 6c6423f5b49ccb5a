# shellcheck shell=bash
# The preamble of the project's shell tests and checks: how a check fails and how a test is
# skipped, one way for all. Source it first.
#   fail_now MESSAGE...    stops the script here, with the message: a check the rest needs
#   fail_later MESSAGE...  counts a failure, with the message, and goes on to the next check
#   finish_checks [LINE]   ends the script: status 1 when a failure was counted, else LINE and 0
#   skip_test REASON...    ends the script with 77, which CTest counts as skipped, saying why
#   at_exit COMMAND [ARG...]  runs the command when the script ends, in the order given (a
#                          server stopped before its folder goes), output dropped, status ignored
#   paper_fault FILE N crlf|lf  prints what keeps FILE from being a paper of N questions as the
#                          program writes one, with CR LF or LF alone ending every line; nothing
#                          when it is one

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

# The clean-ups run without set -e: under it a command that fails in an EXIT trap becomes the
# script's status, so a clean-up that finds nothing to clean (a tmux server that ended with its
# last pane) would fail a test whose checks all passed.
exit_commands=()
at_exit() {
  exit_commands+=("$(printf '%q ' "$@")")
  trap run_exit_commands EXIT
}
run_exit_commands() {
  set +e
  local command
  for command in "${exit_commands[@]}"; do
    eval "$command" >/dev/null 2>&1
  done
}

paper_fault() {
  local file=$1 questions=$2 crlf=0
  [ "$3" = crlf ] && crlf=1
  if [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" != 0a ]; then
    echo "$file does not end with a line end"
    return
  fi
  # Each odd line "n.question = ?" with its number n from 1, each even line empty.
  LC_ALL=C awk -v n="$questions" -v crlf="$crlf" '
    { cr = sub(/\r$/, "") }
    cr != crlf { print FILENAME ": line " NR (crlf ? " does not end in CR LF" : " ends in CR LF"); exit }
    NR % 2 == 1 && (index($0, (NR + 1) / 2 ".") != 1 || $0 !~ / = \?$/ || $0 ~ /\r/) ||
      NR % 2 == 0 && $0 != "" { print FILENAME ": line " NR " is \"" $0 "\""; exit }
    END { if (NR != 2 * n) print FILENAME ": " NR " lines, not " 2 * n }' "$file" | head -n 1
}
