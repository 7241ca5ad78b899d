#!/bin/sh
# Installed set-group-ID games (group games) and started by a player, the game runs with
# the player's group only: real, effective, saved and file-system ids all the same.
# Usage: set_id_dropped.sh GAME
set -u
game="$1"
if [ "$(id -u)" -ne 0 ]; then echo "skipped: needs root to install a set-group-ID copy"; exit 77; fi
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin" "$work/player"
cp "$game" "$work/bin/prygunets"
group=$(getent group games | cut -d: -f3)
[ -n "$group" ] || group=60
chgrp "$group" "$work/bin/prygunets"
chmod 2755 "$work/bin/prygunets"
chown 65534:65534 "$work/player"
cd "$work/player" || exit 1
setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
  HOME="$work/player" XDG_RUNTIME_DIR="$work/player" QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
  "$work/bin/prygunets" >"$work/out" 2>&1 &
pid=$!
# At exec the effective group is games; the game drops it before anything else.
seen=""
for _ in $(seq 100); do
  seen=$(grep '^Gid:' "/proc/$pid/status" 2>/dev/null | tr -s '\t ' ' ')
  [ "$seen" = "Gid: 65534 65534 65534 65534" ] && break
  sleep 0.05
done
if [ "$seen" != "Gid: 65534 65534 65534 65534" ]; then
  echo "FAIL: the game kept the group: $seen"; exit 1
fi
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then echo "FAIL: the game did not keep running:"; cat "$work/out"; exit 1; fi
echo "ok: started set-group-ID $group, the game runs as $seen"
