#!/bin/sh
# Installs the build into a fresh prefix and checks that every desktop file lands.
set -eu
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for f in bin/prygunets \
         share/applications/org.example.prygunets.desktop \
         share/metainfo/org.example.prygunets.metainfo.xml \
         share/icons/hicolor/32x32/apps/prygunets.png \
         share/icons/hicolor/64x64/apps/prygunets.png; do
  if [ ! -s "$prefix/$f" ]; then echo "missing: $f"; status=1; fi
done
[ -x "$prefix/bin/prygunets" ] || { echo "bin/prygunets is not executable"; status=1; }
# The icons are the sizes their folders promise.
for size in 32 64; do
  head=$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/prygunets.png" | tr -s ' ')
  case "$head" in
    " 0 0 0 $size 0 0 0 $size") ;;
    *) echo "icon ${size}x${size} has header$head"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "install layout: 5 files in place"
exit $status
