#!/usr/bin/env bash
# The real path: programs on the SDL backend in an X server (Xvfb) with a small
# window manager, driven the way a user would drive them.
#   desktop_smoke.sh BIN_DIR
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "${TINYDESK_SMOKE_INSIDE:-}" ]; then
  export TINYDESK_SMOKE_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# Under the sanitizers, the system libraries' own allocations are not ours to report.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fail() { echo "desktop smoke: $*" >&2; exit 1; }

openbox >/dev/null 2>&1 &
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# The window of a started program, once it is mapped.
window_of() {
  local pid=$1 id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# How many pixels of a colour a screenshot shows.
count_colour() {
  convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:round(mean*w*h)]" info:
}

# Closes a window as the desktop does (WM_DELETE_WINDOW) and expects exit code 0.
close_and_expect_exit() {
  local pid=$1 id=$2 name=$3
  wmctrl -i -c "$(printf '0x%08x' "$id")"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "$name did not end on the close request"; }
  local code=0
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "$name ended with exit code $code"
}

# pulse-grid: red squares in a 400 x 400 window; the close box ends it.
"$bin/pulse-grid" &
pid=$!
id=$(window_of "$pid") || fail "pulse-grid showed no window"
sleep 1
import -window root "$work/pulse-grid.png"
red=$(count_colour "$work/pulse-grid.png" "#FF0000")
[ "$red" -gt 20000 ] || fail "pulse-grid shows $red red pixels"
close_and_expect_exit "$pid" "$id" pulse-grid

echo "desktop smoke: passed"
