#!/bin/sh
# Builds the game and starts it in the current directory, where it keeps records.gph.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" run
# A build folder of its own: the test build beside it keeps its tests.
cmake -S "$top" -B "$top/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build-run" -j"$(nproc)" --target prygunets
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No display (a container, a server over ssh): the game runs under an Xvfb of its own,
  # which shows nothing but lets it start, and keeps its records here as on a desktop.
  "$top/scripts/deps.sh" headless
  . "$top/scripts/xvfb.sh"
  tmp="$(mktemp -d)"
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
  start_xvfb "$tmp"
  echo "No display: the game runs under Xvfb ($display), where nothing shows it. Ctrl+C ends it." >&2
  DISPLAY="$display" "$top/build-run/windows/prygunets" </dev/null &
  game=$!
  # Ctrl+C and the rest end the game as closing it would, with its records saved; a
  # game started in the background here would not see Ctrl+C itself.
  trap 'kill -TERM "$game" 2>/dev/null' INT TERM HUP
  status=0
  wait "$game" || status=$?
  while kill -0 "$game" 2>/dev/null; do
    status=0
    wait "$game" || status=$?
  done
  exit "$status"
fi
exec "$top/build-run/windows/prygunets"
