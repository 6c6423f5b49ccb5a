#!/usr/bin/env bash
# The password prompt of mathpaper --hash-password in a real terminal (a tmux pane): asked twice
# in Chinese, never shown while typed, and the hash printed; a second entry that differs gives
# no hash and status 1; Ctrl-C at the prompt leaves the terminal showing what is typed.
#   hidden_password.sh PROGRAM
set -uo pipefail
program=$1
scratch=$(mktemp -d)
# shellcheck source-path=SCRIPTDIR source=../support/tmux-pane.sh
source "$(dirname "$0")/../support/tmux-pane.sh"
at_exit tmux_ kill-server
at_exit rm -rf "$scratch"
command -v tmux >/dev/null || skip_test "tmux is not installed (Debian package tmux)"

# Runs the program in a fresh pane, typing FIRST and SECOND at its two prompts.
session() {
  new_pane -x 150 -y 20 \
    "LC_ALL=C.UTF-8 '$program' --hash-password; echo \"exit status \$?\"; sleep 60"
  type_password_twice "$1" "$2"
}

secret=Pw-never-shown-42
session "$secret" "$secret"
wait_for "exit status 0"
expect_hash_of_hidden_password "$secret"

session "$secret" "${secret}x"
wait_for "exit status 1"
wait_for "两次输入的密码不一样"
expect_not_shown "argon2id\$v="
expect_not_shown "$secret"
# The echo is back on: what is typed now shows.
type_line "shown-again"
wait_for "shown-again"
# Ctrl-C at the prompt ends the program with the echo given back to the terminal. The program
# runs from an interactive shell, which outlives the Ctrl-C as a teacher's does: dash, which has
# no line editing and, unlike bash, does not put back the terminal mode a killed program left,
# so what is typed next shows only when the program gave the echo back.
new_pane -x 150 -y 20 "dash -i"
type_line "LC_ALL=C.UTF-8 '$program' --hash-password"
wait_for "请输入密码（输入时不显示）："
tmux_ send-keys -t 0 C-c
type_line "echo \"exit status \$?\" after ctrl-c"
wait_for "exit status 130"
wait_for 'echo "exit status $?" after ctrl-c'
echo "the terminal hid the password, asked twice and printed the hash"
