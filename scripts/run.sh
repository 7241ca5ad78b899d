#!/bin/sh
# Builds the game and starts it in the current directory, where it keeps records.gph.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" run
# A build folder of its own: the test build beside it keeps its tests.
cmake -S "$top" -B "$top/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build-run" -j"$(nproc)" --target prygunets
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Two steps: whoever installs Xvfb (perhaps root) must not build in this user's tree.
  echo "No display. To start the game under Xvfb:" >&2
  if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
    echo "  install it: $("$top/scripts/deps.sh" hint xvfb xauth)" >&2
  fi
  echo "  then, as $(id -un): xvfb-run -a -s '-screen 0 1024x768x24' sh $top/scripts/run.sh" >&2
  exit 1
fi
exec "$top/build-run/windows/prygunets"
