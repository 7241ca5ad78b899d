#!/bin/sh
# Builds the game and starts it in the current directory, where it keeps records.gph.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" run
# A build folder of its own: the test build beside it keeps its tests.
cmake -S "$top" -B "$top/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build-run" -j"$(nproc)" --target prygunets
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display. To start it under Xvfb: $("$top/scripts/deps.sh" hint xvfb xauth) && xvfb-run -a -s '-screen 0 1024x768x24' sh $top/scripts/run.sh" >&2
  exit 1
fi
exec "$top/build-run/windows/prygunets"
