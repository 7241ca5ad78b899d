#!/bin/sh
# Builds the game and starts it in the current directory, where it keeps records.gph.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" run
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target prygunets
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display. To start it under Xvfb: apt-get install xvfb xauth && xvfb-run -a -s '-screen 0 1024x768x24' sh $top/scripts/run.sh" >&2
  exit 1
fi
exec "$top/build/windows/prygunets"
