#!/bin/sh
# The game's CPU time per second of wall time under Xvfb: idle, and with the About
# window open and its credits scrolling; then the floor, a bare widget repainting the
# credits' area as often. Usage: about_cpu.sh GAME FLOOR [SECONDS]
set -eu
game="$1"
floor="$2"
seconds="${3:-10}"
work="$(mktemp -d)"
pid=""
xvfb=""
trap 'kill $pid $xvfb 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/../scripts/xvfb.sh"
start_xvfb "$work"
cd "$work"
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work" DISPLAY="$display" QT_QPA_PLATFORM=xcb "$game" 2>/dev/null &
pid=$!
i=0
while [ -z "$(DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] && [ $i -lt 100 ]; do
  sleep 0.1; i=$((i + 1))
done
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14, $15 }' "/proc/$pid/stat"; }
measure() {
  sleep 1
  a=$(cpu); sleep "$seconds"; b=$(cpu)
  echo "$a $b" | awk -v t="$ticks" -v s="$seconds" -v what="$1" \
    '{ u = ($3 - $1) * 1000 / t / s; k = ($4 - $2) * 1000 / t / s
       printf "%-28s %6.1f ms CPU per second (user %.1f, system %.1f)\n", what, u + k, u, k }'
}
measure "idle"
DISPLAY="$display" xdotool windowfocus --sync "$(DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" | head -n 1)" key ctrl+a
sleep 0.5
[ "$(DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" | wc -l)" -ge 2 ] || { echo "the About window did not open" >&2; exit 1; }
measure "About window open"
kill "$pid"
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work" DISPLAY="$display" QT_QPA_PLATFORM=xcb "$floor" 2>/dev/null &
pid=$!
measure "floor: bare widget, same area"
