#!/usr/bin/env bash
# The real path: programs on the SDL backend in an X server (Xvfb) with a small
# window manager, driven the way a user would drive them.
#   desktop_smoke.sh BIN_DIR
# The screenshots of a failed run are kept (the message says where);
# TINYDESK_SMOKE_KEEP=DIR keeps those of every run in DIR.
set -euo pipefail

if [ -z "${TINYDESK_SMOKE_INSIDE:-}" ]; then
  export TINYDESK_SMOKE_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

bin=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=""
wm=""
# Whatever is still running when the test stops goes with it.
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Under the sanitizers, the system libraries' own allocations are not ours to report.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Keeps the screenshots taken so far in DIR.
keep_shots() {
  mkdir -p "$1"
  cp "$work"/*.png "$1"/ 2>/dev/null || true
}

fail() {
  echo "desktop smoke: $*" >&2
  local kept=${TINYDESK_SMOKE_KEEP:-$(mktemp -d "${TMPDIR:-/tmp}/desktop-smoke.XXXXXX")}
  keep_shots "$kept"
  echo "desktop smoke: screenshots in $kept" >&2
  exit 1
}

openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# Runs CONDITION (a command) until it holds, every 0.2 s for at most SECONDS.
poll() {
  local seconds=$1
  shift
  local tries=$((seconds * 5))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# Whether a program was built; a program another hand is still writing is left
# out with a message instead of failing the run.
built() {
  [ -x "$bin/$1" ] && return 0
  echo "desktop smoke: $1 is not built, skipped"
  return 1
}

# The window of a started program, once it is mapped.
window_of() {
  local pid=$1 id=""
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Starts a program and waits for its window: sets pid and id.
start() {
  "$bin/$1" &
  pid=$!
  id=$(window_of "$pid") || fail "$1 showed no window"
}

# Where a window's client area lies on the screen, as WxH+X+Y.
area_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }'
}

# The client area's size and the window's title, as a desktop shows them.
expect_window() {
  local id=$1 size=$2 title=$3 name=$4 area shown
  area=$(area_of "$id")
  [ "${area%%+*}" = "$size" ] || fail "$name's client area is $area, not $size"
  shown=$(xdotool getwindowname "$id")
  [ "$shown" = "$title" ] || fail "$name's window is titled \"$shown\", not \"$title\""
}

# A screenshot of the whole screen, or of one window's client area.
shot() { import -window root "$1"; }
shot_of() {
  local area
  area=$(area_of "$1")
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$area" +repage "$2"
}

# A screenshot's colours, one line each: pixel count, red, green, blue.
colours_of() {
  convert "$1" -alpha off -depth 8 -format %c histogram:info:- |
    awk '{ n = $1; sub(":", "", n); c = $2; gsub(/[()]/, "", c); split(c, v, ","); print n, v[1], v[2], v[3] }'
}

# How many pixels of a colour (#RRGGBB) a screenshot shows.
count_colour() {
  local c=$2
  colours_of "$1" | awk -v r=$((16#${c:1:2})) -v g=$((16#${c:3:2})) -v b=$((16#${c:5:2})) '
    $2 == r && $3 == g && $4 == b { n = $1 } END { print n + 0 }'
}

# The colour of one pixel, as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }

# Whether the program started last has ended.
ended() { ! kill -0 "$pid" 2>/dev/null; }

# Waits for a program to end by itself and expects exit code 0.
expect_exit() {
  local name=$1 seconds=$2 code=0
  poll "$seconds" ended || fail "$name did not end"
  wait "$pid" || code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "$name ended with exit code $code"
}

# Closes a window as the desktop does (WM_DELETE_WINDOW) and expects exit code 0.
close_and_expect_exit() {
  local id=$1 name=$2 seconds=${3:-10}
  wmctrl -i -c "$(printf '0x%08x' "$id")"
  poll "$seconds" ended || fail "$name did not end on the close request"
  expect_exit "$name" 1
}

# Presses a key as the keyboard does (XTEST), into a window given focus first or
# else into the focused window. Sent to a named window instead (xdotool key
# --window), a key that ends the program can stay down in the X server when the
# window goes before the release is sent, and the next program finds it held.
press() {
  local id=$1 key=$2
  if [ -n "$id" ]; then timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || true; fi
  # Held as a hand holds it: a press that begins and ends between two of the
  # program's examinations is not seen.
  xdotool keydown "$key"
  sleep 0.15
  xdotool keyup "$key"
}

# Types a key and expects the program to end with exit code 0.
key_and_expect_exit() {
  local key=$1 name=$2 id=${3:-}
  press "$id" "$key"
  poll 10 ended || fail "$name did not end on $key"
  expect_exit "$name" 1
  # Nothing stays held for the next program, whatever went wrong on the way.
  xdotool keyup "$key"
}

# The desktop's own picture, for the programs that take a snapshot of it and to
# tell a window's area from the desktop around it: blue on the left, orange on
# the right.
left="#3366CC"
right="#CC6633"
convert -size 512x768 "xc:$left" -size 512x768 "xc:$right" +append "$work/desktop.png"
display -window root "$work/desktop.png" || true  # it reports 1 even when it has painted
import -window root "$work/desktop-shown.png"
[ "$(pixel "$work/desktop-shown.png" 100 100)$(pixel "$work/desktop-shown.png" 900 100)" = "${left#\#}${right#\#}" ] ||
  fail "the desktop could not be painted"

# pulse-grid: red squares in a 400 x 400 window; the close box ends it.
if built pulse-grid; then
  start pulse-grid
  expect_window "$id" 400x400 "" pulse-grid
  red_squares() { shot_of "$id" "$work/pulse-grid.png" && [ "$(count_colour "$work/pulse-grid.png" "#FF0000")" -gt 20000 ]; }
  poll 10 red_squares || fail "pulse-grid shows $(count_colour "$work/pulse-grid.png" "#FF0000") red pixels"
  close_and_expect_exit "$id" pulse-grid
fi

# window-julia: the Julia set in a 512 x 512 window; A zooms in, Escape ends it.
if built window-julia; then
  start window-julia
  expect_window "$id" 512x512 "julia set" window-julia
  # Points that never escape show as green 16 (n = 128, 0x10000000); 26 of the
  # 32 x 32 pixels about the centre are such points.
  julia_shown() {
    shot_of "$id" "$work/julia.png"
    convert "$work/julia.png" -crop 32x32+240+240 +repage "$work/julia-centre.png"
    [ "$(count_colour "$work/julia-centre.png" "#001000")" -ge 20 ]
  }
  poll 10 julia_shown || fail "window-julia shows no never-escaping points about the centre"
  black=$(count_colour "$work/julia.png" "#000000")
  [ "$black" -lt $((512 * 512 / 2)) ] || fail "window-julia's window is mostly black ($black pixels)"
  press "$id" a
  zoomed() {
    shot_of "$id" "$work/julia-zoomed.png"
    [ "$(compare -metric AE "$work/julia.png" "$work/julia-zoomed.png" null: 2>&1 || true)" -gt 10000 ]
  }
  poll 10 zoomed || fail "window-julia's picture did not change on A"
  key_and_expect_exit Escape window-julia "$id"
fi

# desktop-drop: the snapshot of the desktop, shrunk in the middle of its full
# screen, grows to half size, falls off the bottom and the program ends.
if built desktop-drop; then
  start desktop-drop
  # Where the picture is on the black screen, as WxH+X+Y.
  picture_box() { convert "$1" -bordercolor black -border 1 -trim -format '%w %h %X %Y' info:; }
  snapshot_shown() {
    shot "$work/drop.png"
    [ "$(pixel "$work/drop.png" 0 0)" = "000000" ] && [ "$(count_colour "$work/drop.png" "$left")" -gt 0 ]
  }
  poll 5 snapshot_shown || fail "desktop-drop does not show the desktop's picture"
  for corner in "0 0" "1023 0" "0 767" "1023 767"; do
    # shellcheck disable=SC2086
    [ "$(pixel "$work/drop.png" $corner)" = "000000" ] || fail "desktop-drop's corner ($corner) is not black"
  done
  read -r w h x y <<<"$(picture_box "$work/drop.png")"
  x=$((x - 1)) y=$((y - 1))
  if [ "$w" -gt 513 ] || [ "$h" -gt 385 ]; then
    fail "desktop-drop shows the picture at ${w}x$h, more than half the screen"
  fi
  middle=$((x + w / 2 - 512))
  [ "${middle#-}" -le 9 ] || fail "desktop-drop's picture (${w}x$h at $x,$y) is not in the middle"
  shown="$(pixel "$work/drop.png" $((x + w / 4)) $((y + h / 2)))$(pixel "$work/drop.png" $((x + 3 * w / 4)) $((y + h / 2)))"
  [ "$shown" = "${left#\#}${right#\#}" ] || fail "desktop-drop's picture (${w}x$h at $x,$y) is not the desktop's"
  # Later the half-size picture has fallen below its resting place (192).
  fallen() {
    shot "$work/drop-fallen.png"
    read -r w h x y <<<"$(picture_box "$work/drop-fallen.png")"
    [ "$w" -ge 511 ] && [ "$w" -le 514 ] && [ "$y" -gt 300 ]
  }
  poll 10 fallen || fail "desktop-drop's picture did not fall"
  expect_exit desktop-drop 15
fi

# desktop-wobble: the snapshot of the desktop wobbling over its full screen;
# Escape ends it. Whatever the phase, the edges move by at most 50 pixels, so
# (300, 384) shows the desktop's left half and (800, 384) its right, and the
# swing always leaves some of the screen black.
if built desktop-wobble; then
  start desktop-wobble
  wobbling() {
    shot "$work/wobble.png"
    [ "$(pixel "$work/wobble.png" 300 384)$(pixel "$work/wobble.png" 800 384)" = "${left#\#}${right#\#}" ] &&
      [ "$(count_colour "$work/wobble.png" "#000000")" -gt 1000 ]
  }
  poll 5 wobbling || fail "desktop-wobble does not show the desktop's picture with black about it"
  # The picture moves: a later screenshot differs.
  moved() {
    shot "$work/wobble-later.png"
    [ "$(compare -metric AE "$work/wobble.png" "$work/wobble-later.png" null: 2>&1 || true)" -gt 10000 ]
  }
  poll 5 moved || fail "desktop-wobble's picture does not move"
  key_and_expect_exit Escape desktop-wobble
fi

# strip-text-sway: the italic word in purple above its swaying cyan strips in
# a 640 x 200 window; the close box ends it. Rows 0 to 49 hold only the purple
# word, drawn every frame: on the desktop they must be the very pixels the
# headless run draws (its tests pin the strips and the word).
if built strip-text-sway; then
  TINYDESK_BACKEND=headless TINYDESK_FLIPS=1 TINYDESK_CAPTURE="$work/sway-headless" TINYDESK_CAPTURE_FLIPS=1 \
    "$bin/strip-text-sway" >/dev/null || fail "strip-text-sway did not run headless"
  convert "$work/sway-headless/flip-000001.png" -crop 640x50+0+0 +repage "$work/sway-word-headless.png"
  start strip-text-sway
  expect_window "$id" 640x200 "" strip-text-sway
  italic_word() {
    shot_of "$id" "$work/sway.png"
    convert "$work/sway.png" -crop 640x50+0+0 +repage "$work/sway-word.png"
    [ "$(count_colour "$work/sway-word.png" "#9525BA")" -gt 1000 ] &&
      [ "$(count_colour "$work/sway.png" "#00FFFF")" -gt 1000 ] &&
      [ "$(compare -metric AE "$work/sway-word.png" "$work/sway-word-headless.png" null: 2>&1 || true)" = "0" ]
  }
  poll 10 italic_word || fail "strip-text-sway does not show the italic word as its headless run draws it"
  close_and_expect_exit "$id" strip-text-sway
fi

# auto-paddle-ball: a white ball and paddles on black or a fading grey, over the
# whole screen; a typed character ends it.
if built auto-paddle-ball; then
  start auto-paddle-ball
  paddles_shown() {
    shot "$work/paddles.png"
    colours_of "$work/paddles.png" | awk '
      { if ($2 != $3 || $3 != $4) other += $1 }
      $2 == 255 && $3 == 255 && $4 == 255 { white = $1 }
      END { exit !(other == 0 && white > 3000) }'
  }
  poll 10 paddles_shown || fail "auto-paddle-ball shows no white paddles on grey"
  key_and_expect_exit a auto-paddle-ball
fi

# star-bloom: coloured star outlines on a black full screen; Escape ends it.
if built star-bloom; then
  start star-bloom
  stars_shown() {
    shot "$work/stars.png"
    colours_of "$work/stars.png" >"$work/stars.txt"
    awk '
      { if ($2 + $3 + $4 == 0) black = $1; else { lit += $1; kinds++ } }
      $2 == 51 && $3 == 102 && $4 == 204 { desktop += $1 }
      $2 == 204 && $3 == 102 && $4 == 51 { desktop += $1 }
      END { exit !(black > 1024 * 768 / 2 && lit > 5000 && kinds >= 10 && desktop == 0) }' "$work/stars.txt"
  }
  poll 10 stars_shown || fail "star-bloom shows no coloured segments on a black full screen"
  key_and_expect_exit Escape star-bloom
fi

# wave-ribbon and twinkle-starfield: pop-up windows as large as the screen;
# the whole frame fits the screen, so the whole client area lies on it.
on_screen() {
  local id=$1 name=$2 area w h x y
  area=$(area_of "$id")
  w=${area%%x*}; area=${area#*x}; h=${area%%+*}; area=${area#*+}; x=${area%%+*}; y=${area#*+}
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "$name's client area ${w}x${h}+${x}+${y} runs off the 1024 x 768 screen"
}
if built wave-ribbon; then
  start wave-ribbon
  sleep 0.5
  on_screen "$id" wave-ribbon
  # Held as a hand holds it (a click between two examinations is missed).
  xdotool mousemove --window "$id" 100 100 mousedown 3
  sleep 0.15
  xdotool mouseup 3
  poll 10 ended || fail "wave-ribbon did not end on the right button"
  expect_exit wave-ribbon 1
fi
if built twinkle-starfield; then
  start twinkle-starfield
  sleep 0.5
  on_screen "$id" twinkle-starfield
  close_and_expect_exit "$id" twinkle-starfield
fi

# A long render into a window with no event call, delay or end of drawing on
# the way (the probe spends three seconds on its 200 rows): its rows show as
# they are drawn, not only at the end.
if [ -x "$bin/long-render-probe" ]; then  # a test probe, not a program
  start long-render-probe
  sleep 1.2
  shot_of "$id" "$work/render.png"
  ! ended || fail "the long render ended before it was looked at"
  red=$(count_colour "$work/render.png" "#FF0000")
  [ "$red" -gt 0 ] && [ "$red" -lt $((200 * 200)) ] ||
    fail "a long render showed $red red pixels a second in, not its first rows alone"
  render_done() {
    shot_of "$id" "$work/render.png"
    [ "$(count_colour "$work/render.png" "#FF0000")" -eq $((200 * 200)) ]
  }
  poll 10 render_done || fail "the long render's whole picture never showed"
  close_and_expect_exit "$id" long-render-probe
fi

# trailing-rings: red discs in a 400 x 400 window; the close box ends it.
if built trailing-rings; then
  start trailing-rings
  expect_window "$id" 400x400 "" trailing-rings
  red_discs() {
    shot_of "$id" "$work/rings.png"
    colours_of "$work/rings.png" >"$work/rings.txt"
    # Only reds; the newest step of the trail is red 247.
    awk '{ if ($3 + $4 != 0) other += $1; else if ($2 != 0) red += $1 }
      $2 == 247 && $3 == 0 && $4 == 0 { newest = $1 }
      END { exit !(other == 0 && red > 1500 && newest > 300) }' "$work/rings.txt"
  }
  poll 10 red_discs || fail "trailing-rings shows no red discs"
  close_and_expect_exit "$id" trailing-rings
fi

# line-swirl: grey lines of levels 113 to 143 in a 600 x 600 window; the close box ends it.
if built line-swirl; then
  start line-swirl
  expect_window "$id" 600x600 "" line-swirl
  grey_lines() {
    shot_of "$id" "$work/swirl.png"
    colours_of "$work/swirl.png" >"$work/swirl.txt"
    awk '{ if ($2 == $3 && $3 == $4 && $2 >= 113 && $2 <= 143) { grey += $1; if ($2 != 128) shades++ }
           else if ($2 + $3 + $4 != 0) other += $1 }
      END { exit !(other == 0 && grey > 600 * 600 / 2 && shades >= 10) }' "$work/swirl.txt"
  }
  poll 10 grey_lines || fail "line-swirl shows no grey lines of levels 113 to 143"
  close_and_expect_exit "$id" line-swirl
fi

# peasant-multiply: black text on white in a 300 x 300 window once its
# animation (at most 7.5 s) has drawn it; the close box ends it.
if built peasant-multiply; then
  start peasant-multiply
  expect_window "$id" 300x300 "Russian Peasant Multiplication" peasant-multiply
  black_on_white() {
    shot_of "$id" "$work/peasant.png"
    colours_of "$work/peasant.png" >"$work/peasant.txt"
    awk '{ if ($2 + $3 + $4 == 0) black += $1; else if ($2 + $3 + $4 == 765) white += $1; else other += $1 }
      END { exit !(other == 0 && white > 300 * 300 * 8 / 10 && black > 300) }' "$work/peasant.txt"
  }
  poll 12 black_on_white || fail "peasant-multiply shows no black text on white"
  # The close request waits for the end of the animation.
  close_and_expect_exit "$id" peasant-multiply 12
fi

# rgb-filter-v2: a picture loaded through the runtime's own file dialog (no
# dialog tool is installed here), typed into its name field; the red slider
# dragged up with the mouse keeps red and leaves green and blue at level 1.
if built rgb-filter-v2; then
  convert -size 600x400 "xc:#C08040" -type TrueColor "BMP3:$work/picture.bmp"
  (cd "$work" && exec "$bin/rgb-filter-v2") &
  pid=$!
  id=$(window_of "$pid") || fail "rgb-filter-v2 showed no window"
  expect_window "$id" 800x400 "Chroma v2" rgb-filter-v2
  xdotool mousemove --window "$id" 700 50 click 1
  dialog=""
  dialog_shown() { dialog=$(xdotool search --onlyvisible --name "^Load Img$" 2>/dev/null | head -1); [ -n "$dialog" ]; }
  poll 10 dialog_shown || fail "rgb-filter-v2's Load button opened no file dialog"
  timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 20 picture.bmp
  xdotool key Return
  picture_shown() { shot_of "$id" "$work/chroma.png" && [ "$(pixel "$work/chroma.png" 300 200)" = C08040 ]; }
  poll 10 picture_shown || fail "rgb-filter-v2 shows $(pixel "$work/chroma.png" 300 200), not the loaded picture"
  # The red slider's thumb is at the bottom of x 660 to 679, y 95 to 349.
  xdotool mousemove --window "$id" 670 344 mousedown 1
  for y in 320 290 260 230 200; do sleep 0.05; xdotool mousemove --window "$id" 670 "$y"; done
  sleep 0.1
  xdotool mouseup 1
  filtered() {
    shot_of "$id" "$work/chroma-red.png"
    local shown
    shown=$(pixel "$work/chroma-red.png" 300 200)
    [ $((16#${shown:0:2})) -gt 60 ] && [ $((16#${shown:2:2})) -le 1 ] && [ $((16#${shown:4:2})) -le 1 ]
  }
  poll 10 filtered || fail "rgb-filter-v2 shows $(pixel "$work/chroma-red.png" 300 200) after the red slider's drag"
  close_and_expect_exit "$id" rgb-filter-v2
fi

# rgb-filter: its credit box (the runtime's own message box) comes first and
# Return dismisses it; then its window opens.
if built rgb-filter; then
  "$bin/rgb-filter" &
  pid=$!
  credit=""
  credit_shown() { credit=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1); [ -n "$credit" ]; }
  poll 10 credit_shown || fail "rgb-filter showed no credit box"
  expect_window "$credit" "$(area_of "$credit" | cut -d+ -f1)" "Chroma" rgb-filter
  shot_of "$credit" "$work/credit.png"
  [ "$(count_colour "$work/credit.png" "#000000")" -gt 300 ] || fail "rgb-filter's credit box shows no text"
  # The X server may give the window the box's own id again: its size tells them apart.
  window_opened() {
    id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    [ -n "$id" ] && [ "$(area_of "$id" | cut -d+ -f1)" = 800x400 ]
  }
  # A box just shown may not have the keyboard yet: Return again while it stays.
  dismissed() {
    window_opened && return 0
    [ -n "$id" ] && press "$id" Return
    return 1
  }
  poll 10 dismissed || fail "rgb-filter's window did not open after its credit box"
  expect_window "$id" 800x400 "Chroma" rgb-filter
  close_and_expect_exit "$id" rgb-filter
fi

# ellipse-time-display: a white panel with black text over grey and ellipses
# in a 200 x 100 window, once its timer has come; the close box ends it.
if built ellipse-time-display; then
  start ellipse-time-display
  expect_window "$id" 200x100 "Timeglyph" ellipse-time-display
  time_shown() {
    shot_of "$id" "$work/timeglyph.png"
    convert "$work/timeglyph.png" -crop 120x37+40+30 +repage "$work/timeglyph-panel.png"
    colours_of "$work/timeglyph-panel.png" >"$work/timeglyph.txt"
    awk '{ if ($2 + $3 + $4 == 765) white += $1; else if ($2 + $3 + $4 == 0) black += $1; else other += $1 }
      END { exit !(other == 0 && white > 2000 && black > 200) }' "$work/timeglyph.txt"
  }
  poll 10 time_shown || fail "ellipse-time-display shows no panel of black text on white"
  close_and_expect_exit "$id" ellipse-time-display
fi

# engine-particle-spin: our 3D engine's particles moving on a full screen;
# Escape ends it. It writes its texture "GJ" where it runs.
if built engine-particle-spin && [ -e "$bin/engine3d.so" ]; then
  cd "$work"
  start engine-particle-spin
  cd - >/dev/null
  particles_shown() {
    shot "$work/particles.png"
    [ "$(count_colour "$work/particles.png" "#000000")" -lt $((1024 * 768 - 5000)) ]
  }
  poll 10 particles_shown || fail "engine-particle-spin shows no particles"
  moved() {
    shot "$work/particles-later.png"
    [ "$(compare -metric AE "$work/particles.png" "$work/particles-later.png" null: 2>&1 || true)" -gt 1000 ]
  }
  poll 10 moved || fail "engine-particle-spin's particles do not move"
  [ -s "$work/GJ" ] || fail "engine-particle-spin wrote no GJ"
  key_and_expect_exit Escape engine-particle-spin
fi

# sphere-raytracer: the traced picture in a 700 x 700 window, its sky blue at
# the top, the sphere red in the middle, the floor's grey squares at the bottom;
# the close box ends it.
if built sphere-raytracer; then
  start sphere-raytracer
  expect_window "$id" 700x700 "Glimmet" sphere-raytracer
  traced() {
    shot_of "$id" "$work/traced.png"
    [ "$(pixel "$work/traced.png" 350 0)" = "2020E6" ] && [ "$(pixel "$work/traced.png" 350 350)" = "810000" ] &&
      [ "$(pixel "$work/traced.png" 20 690)" = "E6E6E6" ]
  }
  poll 30 traced || fail "sphere-raytracer shows no traced picture (sky $(pixel "$work/traced.png" 350 0), sphere $(pixel "$work/traced.png" 350 350))"
  close_and_expect_exit "$id" sphere-raytracer
fi

# Ending from outside: SIGTERM and Ctrl+C (SIGINT) end a program through its
# end routine (exit code 0) whatever it has open: midi-fractal-show with a
# sound device open (SDL's disk driver, which needs no sound card) and its
# full screen; notched-fractal-curve waiting for its window's events.
signal_and_expect_exit() {
  local signal=$1 name=$2
  kill "-$signal" "$pid"
  poll 5 ended || fail "$name did not end on SIG$signal"
  expect_exit "$name" 1
}
if built midi-fractal-show; then
  for signal in TERM INT; do
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" start midi-fractal-show
    sleep 1
    [ -s "$work/audio.raw" ] || fail "midi-fractal-show opened no sound device"
    signal_and_expect_exit "$signal" midi-fractal-show
    rm -f "$work/audio.raw"
  done
fi
if built notched-fractal-curve; then
  start notched-fractal-curve
  signal_and_expect_exit INT notched-fractal-curve
fi

# Without a display (DISPLAY naming an X server that is not there, or none) or
# a sound device: one line per missing device in the runtime's words, no line
# of a library's own, and the end as without a display (exit code 0), even
# where a dialog comes first (interlace-flicker's colour dialog).
without_devices() {
  local name=$1 lines=$2 code=0
  shift 2
  timeout 10 env "$@" "$bin/$name" >/dev/null 2>"$work/said.txt" || code=$?
  [ "$code" -eq 0 ] || fail "$name ended with exit code $code without its devices"
  if [ "$(wc -l <"$work/said.txt")" -ne "$lines" ] || grep -qv '^tinydesk: ' "$work/said.txt"; then
    fail "$name said, without its devices: $(cat "$work/said.txt")"
  fi
}
absent=60
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done
if built interlace-flicker; then without_devices interlace-flicker 1 DISPLAY=":$absent"; fi
if built midi-fractal-show; then
  without_devices midi-fractal-show 2 -u DISPLAY SDL_AUDIODRIVER=alsa AUDIODEV=hw:77
fi

# roaming-webcam: without a camera its 320 x 240 window stays where it opened,
# black, and no frame brings it events; Escape held in another window ends it
# at its next event (here the move of its window, while Escape is down).
if built roaming-webcam; then
  start roaming-webcam
  expect_window "$id" 320x240 "" roaming-webcam
  xmessage -geometry +0+0 "another window" &
  other=$!
  # xmessage does not tell its process id: found by its class.
  other_id=""
  xmessage_shown() { other_id=$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -1); [ -n "$other_id" ]; }
  poll 10 xmessage_shown || fail "xmessage showed no window"
  timeout 5 xdotool windowfocus --sync "$other_id" 2>/dev/null || true
  xdotool keydown Escape
  sleep 0.3
  if ended; then xdotool keyup Escape; fail "roaming-webcam ended before its next event"; fi
  xdotool windowmove "$id" 40 40
  poll 10 ended || { xdotool keyup Escape; fail "roaming-webcam did not end on Escape held in another window"; }
  xdotool keyup Escape
  expect_exit roaming-webcam 1
  kill "$other" 2>/dev/null || true
  wait "$other" 2>/dev/null || true
fi

# The display going away (the session ends): a program on an X server of its
# own ends at once, exit code 0, rather than spinning on a dead connection.
if built pulse-grid; then
  Xvfb ":$absent" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  poll 5 test -e "/tmp/.X11-unix/X$absent" || fail "no second X server for the display test"
  DISPLAY=":$absent" "$bin/pulse-grid" 2>"$work/gone.txt" &
  pid=$!
  sleep 1
  kill "$server"
  poll 5 ended || { kill -9 "$pid"; fail "pulse-grid did not end when its display went away"; }
  expect_exit pulse-grid 1
fi

if [ -n "${TINYDESK_SMOKE_KEEP:-}" ]; then keep_shots "$TINYDESK_SMOKE_KEEP"; fi
echo "desktop smoke: passed"
