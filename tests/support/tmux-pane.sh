# Shell helpers of the tests that drive a program in a real terminal, a tmux pane: typing with
# send-keys, reading the screen with capture-pane. Source it after setting `scratch` to the
# test's scratch folder; `trap 'tmux_ kill-server 2>/dev/null; ...' EXIT` ends the last server.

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
  echo "FAILED: the screen does not show \"$text\" ($count times); it shows:"
  screen
  exit 1
}

# Types TEXT as it stands, then Enter.
type_line() {
  tmux_ send-keys -t 0 -l -- "$1"
  tmux_ send-keys -t 0 Enter
}
