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

# The start-up from a folder without records.gph (a new player's first start) and from one
# with it; the floor reads no file, so it runs in the same folders.
mkdir "$work/empty" "$work/with-file"
(cd "$work/with-file" && QT_QPA_PLATFORM=offscreen "$top/build-bench/windows/prygunets" >/dev/null 2>&1 &
 pid=$!; sleep 2; kill -TERM "$pid"; wait "$pid") || true
startup() {  # PLATFORM, then what else the environment needs
  platform="$1"; shift
  for folder in empty with-file; do
    echo "== start-up, $platform, $folder"
    (cd "$work/$folder" && env "$@" QT_QPA_PLATFORM="$platform" "$b/measure" "$runs" -- "$b/startup_bench" -- "$b/startup_floor" 2>&1 |
      grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR)
  done
}
startup offscreen
if command -v valgrind >/dev/null; then
  # Instructions to the first frame: what a busy machine's noise does not move.
  for folder in empty with-file; do
    for program in startup_bench startup_floor; do
      n="$(cd "$work/$folder" && QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$b/$program" 2>&1 | sed -n 's/.*Collected : //p')"
      echo "instructions, offscreen, $folder: $program $n"
    done
  done
fi

. "$top/scripts/xvfb.sh"
start_xvfb "$work"
startup xcb DISPLAY="$display"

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
