#!/bin/sh
# Benchmarks: the rules with Google Benchmark, and the start-up against a bare Qt floor,
# offscreen and under Xvfb. Usage: scripts/bench.sh [runs]
set -eu
cd "$(dirname "$0")/.."
top="$(pwd)"
runs="${1:-15}"
scripts/deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPRYGUNETS_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target rules_bench records_bench paint_bench startup_bench startup_floor measure \
  prygunets credits_floor a11y_move_bench
b="$(pwd)/build-bench/bench"

echo "== rules"
"$b/rules_bench" --benchmark_min_time=0.2 2>&1 | grep -v '^\*\*\*WARNING'
echo "== painting, offscreen"
paint="$(mktemp -d)"
(cd "$paint" && "$b/paint_bench" --benchmark_min_time=0.2 2>&1) |
  grep -v -e '^\*\*\*WARNING' -e propagateSizeHints -e XDG_RUNTIME_DIR
rm -rf "$paint"
echo "== a move with a screen reader listening, Xvfb"
sh bench/a11y_move.sh "$b/a11y_move_bench" 3 30 500 2>&1 | grep -v -e dbus-daemon -e SpiRegistry -e XDG_RUNTIME_DIR -e "X connection"
echo "== CPU with the About window open, Xvfb"
sh bench/about_cpu.sh "$(pwd)/build-bench/windows/prygunets" "$b/credits_floor" 10

work="$(mktemp -d)"
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; true' EXIT
cd "$work"  # the game reads records.gph from here

echo "== start-up, offscreen"
QT_QPA_PLATFORM=offscreen "$b/measure" "$runs" -- "$b/startup_bench" -- "$b/startup_floor" 2>&1 |
  grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR

. "$top/scripts/xvfb.sh"
start_xvfb "$work"
echo "== start-up, Xvfb"
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$b/measure" "$runs" -- "$b/startup_bench" -- "$b/startup_floor" 2>&1 |
  grep -v -e XDG_RUNTIME_DIR

echo "== the records file shared, $(findmnt -n -o FSTYPE -T "$work")"
mkdir "$work/records"
"$b/records_bench" "$work/records"
if [ "$(id -u)" -eq 0 ] && command -v mkntfs >/dev/null && command -v ntfs-3g >/dev/null; then
  echo "== the records file shared, NTFS (ntfs-3g, a loop image)"
  truncate -s 64M "$work/ntfs.img" && mkdir "$work/ntfs"
  if mkntfs -F -Q -q "$work/ntfs.img" >/dev/null 2>&1 && ntfs-3g "$work/ntfs.img" "$work/ntfs"; then
    "$b/records_bench" "$work/ntfs" || true
    umount "$work/ntfs"
  fi
else
  echo "(NTFS: needs root and ntfs-3g)"
fi
