#!/bin/sh
# Builds the game and starts it in the current directory, where it keeps records.gph.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" run
# A build folder of its own: the test build beside it keeps its tests.
cmake -S "$top" -B "$top/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build-run" -j"$(nproc)" --target prygunets
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No display (a container, a server over ssh): the game runs under Xvfb, which shows
  # nothing but lets it start, and keeps its records here as it would on a desktop.
  "$top/scripts/deps.sh" headless
  echo "No display: the game runs under Xvfb, where nothing shows it. Ctrl+C ends it." >&2
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$top/build-run/windows/prygunets"
fi
exec "$top/build-run/windows/prygunets"
