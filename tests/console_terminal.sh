#!/usr/bin/env bash
# The console games on a real terminal: each runs in a tmux pane of its own,
# keys are sent with send-keys and the screen is read with capture-pane.
#   console_terminal.sh BIN_DIR
# After a game ends, its shell prints the exit code and the terminal's modes,
# so that a terminal left in the game's modes shows.
set -euo pipefail

bin=$1
work=$(mktemp -d)
socket="tinydesk-console-$$"
printf 'set -g status off\nset -s escape-time 0\n' > "$work/tmux.conf"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Under the sanitizers, the system libraries' own allocations are not ours to report.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

pane=""
fail() {
  echo "console terminal: $*" >&2
  if [ -n "$pane" ]; then
    echo "the pane showed:" >&2
    printf '%s\n' "$pane" >&2
  fi
  exit 1
}

# start NAME WIDTH HEIGHT PROGRAM: the program started from an interactive
# shell (its own job, as a user starts it) in a fresh pane of that size.
start() {
  tm new-session -d -s "$1" -x "$2" -y "$3" "env PS1='$ ' bash --norc --noprofile -i"
  tm send-keys -t "$1" "clear; LANG=C.UTF-8 $bin/$4" Enter
}

# prompted NAME: the shell's prompt is back on the pane's last line.
prompted() {
  pane=$(tm capture-pane -p -t "$1")
  [ "$(grep -v '^ *$' <<<"$pane" | tail -n 1)" = "\$" ]
}

# shows NAME TEXT: whether the pane shows the text now.
shows() {
  pane=$(tm capture-pane -p -t "$1")
  grep -qF -- "$2" <<<"$pane"
}

# shows_line NAME LINE: whether a whole line of the pane is LINE now (the
# pane's lines end at their last character).
shows_line() {
  pane=$(tm capture-pane -p -t "$1")
  grep -qxF -- "$2" <<<"$pane"
}

# waits_for NAME TEXT [shows_line]: the text shows within 10 seconds.
waits_for() {
  local check=${3:-shows}
  for _ in $(seq 50); do
    "$check" "$1" "$2" && return 0
    sleep 0.2
  done
  fail "$1 never showed '$2'"
}

# ended NAME CODE...: the game ended with one of those exit codes and the
# terminal is back in its line-by-line mode with echo.
ended() {
  local name=$1
  shift
  for _ in $(seq 50); do
    prompted "$name" && break
    sleep 0.2
  done
  prompted "$name" || fail "$name did not end, or left its picture on the terminal"
  tm send-keys -t "$name" "echo EXIT=\$?; stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\n' ' '; echo" Enter
  waits_for "$name" "EXIT="
  local code
  code=$(grep -o 'EXIT=[0-9]*' <<<"$pane" | tail -n 1)
  for wanted in "$@"; do
    if [ "$code" = "EXIT=$wanted" ]; then
      shows "$name" "icanon echo" || fail "$name left the terminal without line mode and echo"
      tm kill-session -t "$name" 2>/dev/null || true
      return 0
    fi
  done
  fail "$name ended with $code, not $*"
}

# The program in the pane (the child of the pane's shell).
game_pid() {
  local shell
  shell=$(tm display-message -p -t "$1" '#{pane_pid}')
  read -r child _ <"/proc/$shell/task/$shell/children"
  echo "$child"
}

# One session stays for the whole test, so that the server does not end
# between two games (a client then finds it going away).
tm new-session -d -s keep "sleep 600"

[ -x "$bin/skyline-bomber" ] || fail "no $bin/skyline-bomber"
[ -x "$bin/console-breakout" ] || fail "no $bin/console-breakout"

# skyline-bomber: the skyline's blocks and the aircraft, a bomb on a key, Ctrl+C (which
# ends it through its end routine, as any program).
start bomber 80 25 skyline-bomber
waits_for bomber "▓▓▓"
waits_for bomber "╚═╬"
tm send-keys -t bomber a
waits_for bomber "*"
tm send-keys -t bomber C-c
ended bomber 0

# console-breakout: the bricks, the paddle and the ball; the arrows; Escape.
start breakout 80 25 console-breakout
waits_for breakout "$(printf '=%.0s' $(seq 60))"
waits_for breakout "POINTS:"
shows_line breakout "$(printf '%21s------')" || fail "the paddle is not at column 20"
tm send-keys -t breakout Right Right Right
waits_for breakout "$(printf '%24s------')" shows_line
tm send-keys -t breakout Escape
ended breakout 0

# A crash signal gives the terminal back too.
start crash 80 25 console-breakout
waits_for crash "POINTS:"
kill -SEGV "$(game_pid crash)"
# 1 under the address sanitizer, which reports the crash first.
ended crash 139 1

# A pane too small: one line, no crash; the game once it grows; Escape while small ends it.
start small 60 20 skyline-bomber
waits_for small "Needs 80 x 25, this is 60 x 20"
sleep 0.5
shows small "EXIT=" && fail "the small terminal ended the game"
tm resize-window -t small -x 80 -y 25
waits_for small "▓▓▓"
tm send-keys -t small C-c
ended small 0
start narrow 60 20 console-breakout
waits_for narrow "Needs 80 x 25"
tm send-keys -t narrow Escape
ended narrow 0

# Not a terminal: one line, exit code 0.
pane=""
for redirect in "<" ">"; do
  if [ "$redirect" = "<" ]; then
    "$bin/skyline-bomber" </dev/null 2>"$work/said" >/dev/null && code=0 || code=$?
  else
    "$bin/console-breakout" >"$work/out" 2>"$work/said" && code=0 || code=$?
  fi
  [ "$code" -eq 0 ] || fail "without a terminal ($redirect) the exit code was $code"
  [ "$(wc -l <"$work/said")" -eq 1 ] || fail "without a terminal ($redirect) it said: $(cat "$work/said")"
  grep -q "needs a terminal" "$work/said" || fail "without a terminal ($redirect) it said: $(cat "$work/said")"
done

echo "console terminal: both games ran on a terminal"
