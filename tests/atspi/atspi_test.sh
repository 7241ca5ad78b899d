#!/bin/sh
# The game as a screen reader sees it: the real binary under its own Xvfb, a D-Bus
# session and the AT-SPI registry, read with pyatspi. Usage: atspi_test.sh GAME
set -eu
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
. "$here/../../scripts/xvfb.sh"
start_xvfb "$work"
mkdir -m 700 "$work/run"
cd "$work"
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work" XDG_RUNTIME_DIR="$work/run" DISPLAY="$display" \
  dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$game"
