# Sourced: start_xvfb DIR starts Xvfb on a display it picks itself (free for its
# sockets, abstract ones included), waits until it is ready, and sets $display and $xvfb.
# Xvfb has a session of its own: a Ctrl+C meant for what runs on it must not end it first.
start_xvfb() {
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
  xvfb=$!
  i=0
  while [ ! -s "$1/display" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
  [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  display=":$(cat "$1/display")"
}
