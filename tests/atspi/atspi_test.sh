#!/bin/sh
# The game as a screen reader sees it: the real binary under its own Xvfb, a D-Bus
# session and the AT-SPI registry, read with pyatspi. Usage: atspi_test.sh GAME
set -eu
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
n=300
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
mkdir -m 700 "$work/run"
cd "$work"
exec env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work" XDG_RUNTIME_DIR="$work/run" DISPLAY=":$n" \
  dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$game"
