# shellcheck shell=bash
# Shell helpers of the tests that drive a program in a real terminal, a tmux pane: typing with
# send-keys, reading the screen with capture-pane, and the checks of what it shows. Source it
# after setting `scratch` to the test's scratch folder; `at_exit tmux_ kill-server` ends
# the last server. It brings the tests' preamble (shell-checks.sh) with it.

# shellcheck source-path=SCRIPTDIR source=shell-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/shell-checks.sh"

# Each pane gets a tmux server of its own: a new server on the socket of one that is still going
# away fails now and then.
panes=0
socket=$scratch/tmux.socket
tmux_() { tmux -u -S "$socket" "$@"; }

# new_pane NEW-SESSION-ARGUMENTS...: a fresh server with one detached pane, in the UTF-8 locale
# through which the terminal shows Chinese.
new_pane() {
  tmux_ kill-server 2>/dev/null
  panes=$((panes + 1))
  socket=$scratch/tmux.$panes.socket
  LC_ALL=C.UTF-8 tmux_ new-session -d "$@"
}

# The pane's screen with what has scrolled off it.
screen() { tmux_ capture-pane -p -J -S -200 -t 0; }

# Waits up to 60 seconds until the screen holds TEXT at least COUNT times (default 1); otherwise
# the test fails, showing the screen.
wait_for() {
  local text=$1 count=${2:-1}
  for _ in $(seq 1 600); do
    if [ "$(screen | grep -cF -- "$text")" -ge "$count" ]; then
      return 0
    fi
    sleep 0.1
  done
  fail_now "the screen does not show \"$text\" ($count times); it shows:"$'\n'"$(screen)"
}

# Fails unless the screen holds the line LINE, whole; the message shows the screen.
expect_line() {
  screen | grep -qxF -- "$1" || fail_now "no line \"$1\"; the screen shows:"$'\n'"$(screen)"
}

# Fails when the screen shows TEXT anywhere; the message shows the screen.
expect_not_shown() {
  ! screen | grep -qF -- "$1" || fail_now "the screen shows \"$1\":"$'\n'"$(screen)"
}

# Answers the two prompts of mathpaper --hash-password in the pane: FIRST, then SECOND.
type_password_twice() {
  wait_for "请输入密码（输入时不显示）："
  type_line "$1"
  wait_for "请再输入一次："
  type_line "$2"
}

# The password check of mathpaper --hash-password, the same on every terminal: the screen shows
# the printed hash field on a line of its own, and nowhere the password SECRET that was typed.
expect_hash_of_hidden_password() {
  screen | grep -qE '^\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43}$' ||
    fail_now "no hash field on a line of its own; the screen shows:"$'\n'"$(screen)"
  expect_not_shown "$1"
}

# Types TEXT as it stands, then Enter.
type_line() {
  tmux_ send-keys -t 0 -l -- "$1"
  tmux_ send-keys -t 0 Enter
}
