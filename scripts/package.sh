#!/bin/sh
# Builds the Debian package, source and binary, from a copy of the tree in a temporary
# folder, without a display, and checks it with lintian: fails on any lintian error or
# warning (the source's checks include debian/copyright covering every file), on any
# compiler warning or compile command without the warning options the tests' build uses,
# and when the build ran no tests or one failed.
# The .deb, .changes, .dsc, the build log and lintian's report land in build-deb/.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" package

version="$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)"
out="$top/build-deb"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
src="$work/prygunets-$version"
# dpkg-buildpackage writes beside the tree it builds: into $work, never beside the checkout.
sh "$top/scripts/copy_tree.sh" "$top" "$src"

rm -rf "$out"
mkdir "$out"
log="$out/build.log"
echo "Building prygunets $version (log: $log)"
if ! (cd "$src" && env -u DISPLAY -u WAYLAND_DISPLAY DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc) \
  >"$log" 2>&1 </dev/null; then
  tail -n 60 "$log"
  echo "dpkg-buildpackage failed" >&2
  exit 1
fi
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$work"/*.dsc "$work"/*.tar.* "$out"/
[ -z "$(ls "$work"/*.ddeb 2>/dev/null)" ] || cp "$work"/*.ddeb "$out"/

status=0
# Every compile of the game's sources carries the warnings the tests' build has, and
# none of them warns.
compiles="$(grep -E '(^| )/usr/bin/c\+\+ .* -c [^ ]+\.cpp$' "$log" || true)"
count="$(printf '%s\n' "$compiles" | grep -c . || true)"
if [ "$count" -eq 0 ]; then
  echo "no compile command in the build log" >&2
  status=1
fi
without="$(printf '%s\n' "$compiles" | grep -v -e ' -Wall ' | cat; printf '%s\n' "$compiles" | grep -v -e ' -Wextra ' | cat)"
if [ -n "$without" ]; then
  echo "compiled without -Wall -Wextra:" >&2
  printf '%s\n' "$without" >&2
  status=1
fi
if grep -E ': warning: ' "$log" | grep -v '^dpkg-' >"$work/warnings"; then
  echo "the build warns:" >&2
  cat "$work/warnings" >&2
  status=1
fi
[ $status -ne 0 ] || echo "$count compile commands, all with -Wall -Wextra, no compiler warning"
sh "$top/scripts/build_tests.sh" "$log" || status=1

changes="$(ls "$out"/*.changes)"
# Pedantic and informational tags are shown; only errors and warnings fail.
# lintian only reads the files; running it as root is safe and CI runs as root.
if ! lintian --display-info --pedantic --display-experimental --fail-on error,warning "$changes" >"$out/lintian.txt" 2>&1; then
  status=1
fi
cat "$out/lintian.txt"
echo "lintian: $(grep -c '^E: ' "$out/lintian.txt" || true) errors, $(grep -c '^W: ' "$out/lintian.txt" || true) warnings," \
  "$(grep -c '^I: ' "$out/lintian.txt" || true) info, $(grep -c '^P: ' "$out/lintian.txt" || true) pedantic," \
  "$(grep -c '^X: ' "$out/lintian.txt" || true) experimental"
ls "$out"
exit $status
