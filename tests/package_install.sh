#!/bin/sh
# The Debian package on a fresh Debian root (trixie unless told): built there by a plain
# user without a display from this tree with nothing but build-essential and its
# Build-Depends (the tests that need no display run), checked by that release's lintian
# and by its autopkgtest (in a testbed of their own), installed with apt into a second
# fresh root, started as its desktop entry says under Xvfb by a plain user who plays a
# game to a record (debian/tests/play: the records in the data folder, nothing on
# stderr), then purged: no file may be left that was not there before.
# The fresh root (debootstrap, minutes) and the downloaded packages are kept for a week
# in /var/tmp/prygunets-package-SUITE for the next run.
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

cache="/var/tmp/prygunets-package-$suite"
mkdir -p "$cache/debs" "$cache/archives/partial"
work="$(mktemp -d)"
trap 'rm -rf --one-file-system "$work"' EXIT
log="$work/log"
fail() { tail -n 40 "$log" >&2; echo "package install test: $*" >&2; exit 1; }

# Runs a command inside a root, with a /proc of its own and apt's downloads kept in the
# cache: every mount goes with the namespace, so nothing stays mounted on the host when
# a step fails.
in_root() {
  r="$1"
  shift
  unshare --mount --pid --fork --propagation private -- sh -c '
    r="$1"; cache="$2"; shift 2
    mount -t proc proc "$r/proc" && mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm" &&
    mount --bind "$cache/archives" "$r/var/cache/apt/archives" &&
    exec chroot "$r" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games LANG=C.UTF-8 HOME=/root \
      DEBIAN_FRONTEND=noninteractive "$@"' sh "$r" "$cache" "$@" </dev/null
}
apt_in() {
  r="$1"
  shift
  in_root "$r" apt-get -y -q -o Dpkg::Use-Pty=0 "$@"
}
# A command as USER of the root, with that user's home and nothing else of ours.
as_user() {
  r="$1" user="$2"
  shift 2
  in_root "$r" setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8 HOME="/home/$user" "$@"
}

# The fresh root, made anew when a week old; the copies are changed, never it.
if [ ! -f "$cache/fresh.stamp" ] || [ -z "$(find "$cache/fresh.stamp" -mtime -7)" ]; then
  echo "debootstrap $suite from $mirror"
  rm -rf --one-file-system "$cache/fresh" "$cache/fresh.new" "$cache/fresh.stamp"
  debootstrap --variant=minbase --cache-dir="$cache/debs" "$suite" "$cache/fresh.new" "$mirror" >"$log" 2>&1 ||
    fail "debootstrap failed"
  mv "$cache/fresh.new" "$cache/fresh"
  touch "$cache/fresh.stamp"
else
  echo "the fresh $suite root of $(date -r "$cache/fresh.stamp" '+%F %R') from $cache"
fi
cp -a "$cache/fresh" "$work/builder"
# Built on this release from its own packages, by a plain user without a display.
sh "$top/scripts/copy_tree.sh" "$top" "$work/builder/build/prygunets-$version"
{
  apt_in "$work/builder" update &&
    apt_in "$work/builder" install --no-install-recommends build-essential lintian &&
    apt_in "$work/builder" build-dep "/build/prygunets-$version" &&
    in_root "$work/builder" useradd --create-home builder &&
    in_root "$work/builder" chown -R builder:builder /build
} >"$log" 2>&1 || fail "the Build-Depends did not install on $suite"
as_user "$work/builder" builder sh -c "cd /build/prygunets-$version && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc" \
  >"$work/build.log" 2>&1 || { cp "$work/build.log" "$log"; fail "dpkg-buildpackage failed on $suite"; }
sh "$top/scripts/build_tests.sh" "$work/build.log" || { cp "$work/build.log" "$log"; fail "the tests at build time failed on $suite"; }
if grep -E ': warning: ' "$work/build.log" | grep -v '^dpkg-' >"$log"; then
  fail "the build on $suite warns"
fi
arch="$(in_root "$work/builder" dpkg --print-architecture)"
deb="prygunets_${version}_$arch.deb"
[ -s "$work/builder/build/$deb" ] || fail "no $deb"
in_root "$work/builder" lintian --display-info --pedantic --display-experimental --fail-on error,warning \
  "/build/prygunets_${version}_$arch.changes" >"$log" 2>&1 || fail "lintian of $suite finds errors or warnings"
echo "built $deb on $suite; its lintian: $(grep -c '^[EW]: ' "$log" || true) errors and warnings, $(grep -c '^[IPX]: ' "$log" || true) info, pedantic and experimental tags"
cat "$log"

# The autopkgtests, by this release's autopkgtest in a testbed of their own: a third
# copy of the fresh root, the source a tree of its own, not the one just built in.
testbed="$work/testbed"
cp -a "$cache/fresh" "$testbed"
sh "$top/scripts/copy_tree.sh" "$top" "$testbed/source"
cp "$work/builder/build/$deb" "$testbed/tmp/"
{
  apt_in "$testbed" update && apt_in "$testbed" install --no-install-recommends autopkgtest
} >"$log" 2>&1 || fail "autopkgtest did not install on $suite"
in_root "$testbed" autopkgtest "/tmp/$deb" /source/ -- null >"$log" 2>&1 || fail "autopkgtest failed on $suite"
echo "autopkgtest on $suite:" $(sed -n '/@@@@ summary$/,$p' "$log" | sed -n 's/^\([a-z][a-z-]*\)  *\(PASS.*\)$/\1 \2;/p')
rm -rf --one-file-system "$testbed"

root="$work/root"
cp -a "$cache/fresh" "$root"
cp "$work/builder/build/$deb" "$root/tmp/"
rm -rf --one-file-system "$work/builder"
# The test's own tools, then what the package pulls in (its Depends and Recommends, as
# apt installs them), so that what is there before and after is the package's alone.
deps="$(dpkg-deb -f "$root/tmp/$deb" Depends)"
recommends="$(dpkg-deb -f "$root/tmp/$deb" Recommends)"
{
  apt_in "$root" update &&
    apt_in "$root" install --no-install-recommends xvfb xdotool imagemagick &&
    apt_in "$root" satisfy "$deps${recommends:+, $recommends}" &&
    in_root "$root" useradd --create-home player
} >"$log" 2>&1 || fail "preparing the root failed"

# Everything but the kernel's and the runtime's folders, the logs and apt's lists and
# caches; dpkg's own records of the package must go as well.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run -o -path ./tmp \
    -o -path ./var/log -o -path ./var/cache/apt -o -path ./var/lib/apt \) -prune -o -print) | LC_ALL=C sort
}
# The icon caches are the triggers' own, remade whenever a package adds or removes icons:
# made now, they are there before as after (the snapshot compares names, not contents).
in_root "$root" sh -c 'if command -v update-icon-caches >/dev/null; then update-icon-caches /usr/share/icons/*; fi' \
  >"$log" 2>&1 || fail "the icon caches could not be made"
snapshot >"$work/before"

apt_in "$root" install "/tmp/$deb" >"$log" 2>&1 || fail "apt-get install ./$deb failed"
grep -q '^0 upgraded, 1 newly installed' "$log" || fail "installing the package brought more than the package"
in_root "$root" dpkg -L prygunets | LC_ALL=C sort >"$work/files"
installed=0
while read -r f; do [ ! -f "$root$f" ] || installed=$((installed + 1)); done <"$work/files"
status=0
for f in /usr/games/prygunets /usr/share/applications/org.example.prygunets.desktop \
  /usr/share/metainfo/org.example.prygunets.metainfo.xml /usr/share/man/man6/prygunets.6.gz \
  /usr/share/games/prygunets/translations/prygunets_de.qm \
  /usr/share/icons/hicolor/48x48/apps/prygunets.png /usr/share/icons/hicolor/scalable/apps/prygunets.svg; do
  grep -qxF "$f" "$work/files" || { echo "not installed: $f" >&2; status=1; }
done

# The desktop entry's command, as a launcher runs it, by a player who plays a game.
cp "$top/debian/tests/play" "$root/tmp/play"
as_user "$root" player sh /tmp/play >"$log" 2>&1 || fail "the game started from its desktop entry did not play as it should"
cat "$log"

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
[ $status -eq 0 ] && echo "package install test: $installed files installed from $deb on $suite, the game started from its desktop entry played a game, kept its records in ~/.local/share/prygunets and said nothing on stderr, purge left nothing"
exit $status
