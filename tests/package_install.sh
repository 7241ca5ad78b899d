#!/bin/sh
# The Debian package on a fresh Debian root (trixie unless told): built there from this
# tree with nothing but build-essential and its Build-Depends, checked by that release's
# lintian, installed with apt into a second fresh root, started as its desktop entry says
# under Xvfb by a plain user, its records found in that user's data folder, then purged:
# no file may be left that was not there before.
# Needs root and the Debian mirror this machine's apt uses. Usage: tests/package_install.sh [SUITE]
set -eu
suite="${1:-trixie}"
top="$(cd "$(dirname "$0")/.." && pwd)"
if [ "$(id -u)" -ne 0 ]; then
  echo "package install test: skipped, it needs root (debootstrap, chroot)"
  exit 0
fi
"$top/scripts/deps.sh" package
# The mirror of this machine's own Debian sources (not the security archive).
mirror="$(apt-get indextargets --format '$(SITE) $(ORIGIN) $(LABEL)' | awk '$2 == "Debian" && $3 == "Debian" { print $1; exit }')"
[ -n "$mirror" ] || { echo "no Debian mirror in this machine's apt sources" >&2; exit 1; }
version="$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$work/log"
fail() { tail -n 40 "$log" >&2; echo "package install test: $*" >&2; exit 1; }

# Runs a command inside a root, with a /proc of its own: every mount goes with the
# namespace, so nothing stays mounted on the host when a step fails.
in_root() {
  r="$1"
  shift
  unshare --mount --pid --fork --propagation private -- sh -c '
    r="$1"; shift
    mount -t proc proc "$r/proc" && mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm" &&
    exec chroot "$r" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games LANG=C.UTF-8 HOME=/root \
      DEBIAN_FRONTEND=noninteractive "$@"' sh "$r" "$@" </dev/null
}
apt_in() {
  r="$1"
  shift
  in_root "$r" apt-get -y -q -o Dpkg::Use-Pty=0 "$@"
}

echo "debootstrap $suite from $mirror"
debootstrap --variant=minbase "$suite" "$work/fresh" "$mirror" >"$log" 2>&1 || fail "debootstrap failed"
cp -a "$work/fresh" "$work/builder"

# Built on this release from its own packages.
sh "$top/scripts/copy_tree.sh" "$top" "$work/builder/build/prygunets-$version"
{
  apt_in "$work/builder" update &&
    apt_in "$work/builder" install --no-install-recommends build-essential lintian &&
    apt_in "$work/builder" build-dep "/build/prygunets-$version"
} >"$log" 2>&1 || fail "the Build-Depends did not install on $suite"
in_root "$work/builder" sh -c "cd /build/prygunets-$version && dpkg-buildpackage -us -uc" >"$log" 2>&1 ||
  fail "dpkg-buildpackage failed on $suite"
arch="$(in_root "$work/builder" dpkg --print-architecture)"
deb="prygunets_${version}_$arch.deb"
[ -s "$work/builder/build/$deb" ] || fail "no $deb"
in_root "$work/builder" lintian --display-info --pedantic --display-experimental --fail-on error,warning \
  "/build/prygunets_${version}_$arch.changes" >"$log" 2>&1 || fail "lintian of $suite finds errors or warnings"
echo "built $deb on $suite; its lintian: $(grep -c '^[EW]: ' "$log" || true) errors and warnings, $(grep -c '^[IPX]: ' "$log" || true) info, pedantic and experimental tags"
cat "$log"

root="$work/fresh"
cp "$work/builder/build/$deb" "$root/tmp/"
rm -rf "$work/builder"
# The test's own tools, then what the package pulls in (its Depends and Recommends, as
# apt installs them), so that what is there before and after is the package's alone.
deps="$(dpkg-deb -f "$root/tmp/$deb" Depends)"
recommends="$(dpkg-deb -f "$root/tmp/$deb" Recommends)"
{
  apt_in "$root" update &&
    apt_in "$root" install --no-install-recommends xvfb xdotool &&
    apt_in "$root" satisfy "$deps${recommends:+, $recommends}" &&
    in_root "$root" useradd --create-home player
} >"$log" 2>&1 || fail "preparing the root failed"

# Everything but the kernel's and the runtime's folders, the logs and apt's lists and
# caches; dpkg's own records of the package must go as well.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run -o -path ./tmp \
    -o -path ./var/log -o -path ./var/cache/apt -o -path ./var/lib/apt \) -prune -o -print) | LC_ALL=C sort
}
snapshot >"$work/before"

apt_in "$root" install "/tmp/$deb" >"$log" 2>&1 || fail "apt-get install ./$deb failed"
grep -q '^0 upgraded, 1 newly installed' "$log" || fail "installing the package brought more than the package"
in_root "$root" dpkg -L prygunets | LC_ALL=C sort >"$work/files"
installed=0
while read -r f; do [ ! -f "$root$f" ] || installed=$((installed + 1)); done <"$work/files"
status=0
for f in /usr/games/prygunets /usr/share/applications/org.example.prygunets.desktop \
  /usr/share/metainfo/org.example.prygunets.metainfo.xml /usr/share/man/man6/prygunets.6.gz \
  /usr/share/icons/hicolor/48x48/apps/prygunets.png /usr/share/icons/hicolor/scalable/apps/prygunets.svg; do
  grep -qxF "$f" "$work/files" || { echo "not installed: $f" >&2; status=1; }
done

# The desktop entry's command, as a launcher runs it: in the user's home, with the
# user's own environment and a display.
cat >"$root/tmp/start.sh" <<'SCRIPT'
set -eu
cmd="$(sed -n 's/^Exec=//p' /usr/share/applications/org.example.prygunets.desktop)"
echo "Exec=$cmd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>/tmp/display >/tmp/xvfb.log 2>&1 &
i=0
while [ ! -s /tmp/display ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
display=":$(cat /tmp/display)"
cd /home/player
setpriv --reuid=player --regid=player --init-groups \
  env -i HOME=/home/player LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin:/usr/games DISPLAY="$display" \
  sh -c "exec $cmd" &
game=$!
i=0
until DISPLAY="$display" xdotool search --pid $game --onlyvisible --name . >/dev/null 2>&1; do
  i=$((i + 1))
  [ $i -lt 300 ] || { echo "no window of the game after 30 s"; exit 1; }
  sleep 0.1
done
echo "the game's window is up"
# SIGTERM ends the game as Exit does, saving the records.
kill -TERM $game
wait $game || { echo "the game ended with $?"; exit 1; }
SCRIPT
in_root "$root" sh /tmp/start.sh >"$log" 2>&1 || fail "the desktop entry's command did not start the game"
cat "$log"
records="$root/home/player/.local/share/prygunets/records.gph"
if [ "$(stat -c %s "$records" 2>/dev/null)" != 2040 ]; then
  echo "no 2040-byte records file in the player's data folder" >&2
  status=1
fi
[ "$(stat -c %u "$records" 2>/dev/null)" = "$(in_root "$root" id -u player)" ] ||
  { echo "the records are not the player's" >&2; status=1; }
[ ! -e "$root/home/player/records.gph" ] || { echo "records kept in the starting folder" >&2; status=1; }

apt_in "$root" purge prygunets >"$log" 2>&1 || fail "apt-get purge prygunets failed"
snapshot >"$work/after"
# The player's records are the player's: purge rightly leaves the home alone.
LC_ALL=C comm -13 "$work/before" "$work/after" | grep -v '^\./home/player\(/\|$\)' >"$work/left" || true
LC_ALL=C comm -23 "$work/before" "$work/after" >"$work/gone" || true
if [ -s "$work/left" ]; then
  echo "left behind after purge:" >&2
  cat "$work/left" >&2
  status=1
fi
if [ -s "$work/gone" ]; then
  echo "removed by the purge but not the package's:" >&2
  cat "$work/gone" >&2
  status=1
fi
[ $status -eq 0 ] && echo "package install test: $installed files installed from $deb on $suite, the game started from its desktop entry kept its records in ~/.local/share/prygunets, purge left nothing"
exit $status
