#!/bin/sh
# What Orca says while the game is played through it alone: the real binary under its
# own Xvfb, openbox, D-Bus session (which starts the AT-SPI bus, as a desktop's does),
# speech-dispatcher (its dummy output module) and Orca, all with a home and XDG folders
# of their own. Usage: orca_test.sh GAME [LANG] (the game's locale, such as en_US.UTF-8;
# Russian by default).
# Exits 77 (skipped) with the reason where Orca cannot run here.
set -eu
game="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in orca speech-dispatcher dbus-run-session Xvfb openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x /usr/lib/speech-dispatcher-modules/sd_dummy ] || { echo "skipped: speech-dispatcher's dummy module is missing"; exit 77; }
work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
. "$here/../../scripts/xvfb.sh"
start_xvfb "$work"
mkdir -m 700 "$work/run"
mkdir -p "$work/config/speech-dispatcher" "$work/data" "$work/cache" "$work/speech-log" "$work/orca"
# Only the dummy module, played into libao's null driver: nothing is heard, whatever
# synthesizers and sound devices this machine has.
cat >"$work/config/speech-dispatcher/speechd.conf" <<CONF
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
LogLevel 3
LogDir "$work/speech-log"
CONF
echo "default_driver=null" >"$work/.libao"
cd "$work"
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 GAME_LANG="${2:-}" HOME="$work" XDG_RUNTIME_DIR="$work/run" \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
  GSETTINGS_BACKEND=memory DISPLAY="$display" \
  dbus-run-session -- /usr/bin/python3 "$here/orca_check.py" "$game" "$work"
