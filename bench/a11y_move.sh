#!/bin/sh
# Runs a11y_move_bench under its own Xvfb and D-Bus session with Orca listening (its
# speech into speech-dispatcher's dummy module), or a bare AT-SPI listener where Orca
# is missing. Usage: a11y_move.sh BENCH [runs] [moves]; A11Y_KEEP=FILE keeps Orca's log.
set -eu
bench="$(readlink -f "$1")"
shift
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; [ -n "${A11Y_KEEP:-}" ] && cp "$work/orca.log" "$A11Y_KEEP"; rm -rf "$work"' EXIT
. "$here/../scripts/xvfb.sh"
start_xvfb "$work"
mkdir -m 700 "$work/run"
mkdir -p "$work/config/speech-dispatcher" "$work/data" "$work/cache" "$work/orca"
cat >"$work/config/speech-dispatcher/speechd.conf" <<CONF
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
CONF
echo "default_driver=null" >"$work/.libao"
cd "$work"
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work" XDG_RUNTIME_DIR="$work/run" \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
  GSETTINGS_BACKEND=memory DISPLAY="$display" QT_QPA_PLATFORM=xcb A11Y_LISTENER="${A11Y_LISTENER:-}" \
  dbus-run-session -- /usr/bin/python3 "$here/a11y_listen.py" "$bench" "$@"
