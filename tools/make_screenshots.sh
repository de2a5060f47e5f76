#!/usr/bin/env bash
# Makes the README's pictures with the real explorer: for each shot it starts the explorer in a
# virtual X display, types the shot's keys into its window one at a time (waiting after each until
# the explorer is idle again, since a key pressed while a picture is drawn would stop it and be
# dropped), presses Print Screen, and moves the velmyr-NNNN.png the explorer saved into docs/; and
# it makes the movie of the README's journey.
# Usage: tools/make_screenshots.sh [BINARY]   (default build/release/velmyr; needs Xvfb and xdotool)
set -euo pipefail
root=$(dirname "$(readlink -f "$0")")/..
binary=$(readlink -f "${1:-$root/build/release/velmyr}")
work=$(mktemp -d)
xvfb_pid=
explorer_pid=
cleanup() {
  [ -n "$explorer_pid" ] && kill "$explorer_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it on the given descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The explorer's processor time in clock ticks (user + system), from /proc.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$explorer_pid/stat"; }

# Returns once the explorer has used no processor time for a while: the picture is finished.
wait_until_idle() {
  local before after
  before=$(cpu_ticks)
  for _ in $(seq 600); do
    sleep 0.2
    after=$(cpu_ticks)
    [ "$after" = "$before" ] && return
    before=$after
  done
  echo "the explorer never went idle" >&2
  exit 1
}

# shot NAME KEYS: KEYS as the README writes them, e.g. "4*37 + .*45": a key, or a key and a count.
shot() {
  local name=$1 window item key count runner_pid
  mkdir -p "$work/run"
  # Standard input must be a terminal, or the explorer would read its keys from there.
  (cd "$work/run" && exec script -qfec "VELMYR_SCALE=1 exec '$binary'" /dev/null </dev/null >/dev/null 2>&1) &
  runner_pid=$!
  explorer_pid=
  for _ in $(seq 100); do
    explorer_pid=$(pgrep -n -f "^$binary\$" || true)
    [ -n "$explorer_pid" ] && break
    sleep 0.1
  done
  window=$(xdotool search --sync --name '^Velmyr$' | head -n 1)
  xdotool windowfocus --sync "$window"
  wait_until_idle
  for item in $2; do
    key=${item%%\**}
    count=1
    [[ $item == *\** ]] && count=${item#*\*}
    case $key in
      +) key=plus ;;
      -) key=minus ;;
      .) key=period ;;
      ,) key=comma ;;
    esac
    for _ in $(seq "$count"); do
      xdotool key --clearmodifiers "$key"
      wait_until_idle
    done
  done
  xdotool key --clearmodifiers Print
  for _ in $(seq 100); do [ -f "$work/run/velmyr-0001.png" ] && break; sleep 0.1; done
  mv "$work/run/velmyr-0001.png" "$root/docs/$name.png"
  xdotool key --clearmodifiers Escape
  wait "$runner_pid"
  explorer_pid=
  echo "docs/$name.png: $2"
}

# The same key sequences stand in the README.
shot limit-60 ".*45"
shot panel-tail "-*6 +"
shot seahorse-valley "4*37 5*6 +*4 4*4 8*6 +*5 .*105"
shot elephant-valley "6*15 5 +*4 4*6 8*4 +*4 .*85"
shot mini-mandelbrot "4*88 +*6 .*45"

# A piece of seahorse valley's poster at scale 16, at full size: 640 x 400 of its 3200 x 3200 pixels,
# around the spiral left of the centre (netpbm cuts it out).
seahorse='velmyr=1&re=-0.7449999833479524&im=0.11249999748542905&zoom=51200&step=3.9062499126885086e-05&limit=120'
"$binary" --render "$seahorse" --scale 16 --output "$work/poster.png"
pngtopnm "$work/poster.png" | pamcut -left 1240 -top 1440 -width 640 -height 400 |
  pnmtopng -compression 9 >"$root/docs/poster-corner.png" 2>/dev/null
echo "docs/poster-corner.png: --render seahorse valley's place --scale 16"

# The README's journey, as its movie: no window is needed for that.
"$binary" --replay "$root/docs/seahorse-journey.txt" --gif "$root/docs/seahorse-journey.gif"
echo "docs/seahorse-journey.gif: docs/seahorse-journey.txt"
