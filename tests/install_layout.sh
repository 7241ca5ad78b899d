#!/bin/sh
# Installs the build into a fresh prefix (with a space in its name) and checks that every
# desktop file and the manual page land, that the desktop entry is valid and starts the
# installed binary.
set -eu
build="$1"
top="$(mktemp -d)"
trap 'rm -rf "$top"' EXIT
prefix="$top/a prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
# The build's own folder for programs: bin, or games where the Debian package puts them.
bin="$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")"
bin="${bin:-bin}"
# The translations' folder: share/games/prygunets/translations in the Debian package.
qm="$(sed -n 's/^PRYGUNETS_TRANSLATIONS_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")"
qm="${qm:-share/prygunets/translations}"
icons="16 22 24 32 48 64 128 256"
files="$bin/prygunets share/applications/org.example.prygunets.desktop share/metainfo/org.example.prygunets.metainfo.xml
  share/icons/hicolor/scalable/apps/prygunets.svg share/man/man6/prygunets.6 share/man/ru/man6/prygunets.6
  $qm/prygunets_en.qm $qm/prygunets_de.qm"
for size in $icons; do files="$files share/icons/hicolor/${size}x${size}/apps/prygunets.png"; done
count=0
for f in $files; do
  count=$((count + 1))
  if [ ! -s "$prefix/$f" ]; then echo "missing: $f"; status=1; fi
done
[ -x "$prefix/$bin/prygunets" ] || { echo "$bin/prygunets is not executable"; status=1; }
# The icons are the sizes their folders promise; the scalable one is well-formed SVG.
for size in $icons; do
  head=$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/prygunets.png" | tr -s ' ')
  expected=$(printf ' %d %d %d %d %d %d %d %d' 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256)))
  [ "$head" = "$expected" ] || { echo "icon ${size}x${size} has header$head"; status=1; }
done
/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as e; r = e.parse(sys.argv[1]).getroot(); sys.exit(0 if r.tag.endswith("svg") else 1)' \
  "$prefix/share/icons/hicolor/scalable/apps/prygunets.svg" || { echo "the scalable icon is no SVG"; status=1; }
# The entry as the desktop's own tool judges it, starting the binary where it was installed.
entry="$prefix/share/applications/org.example.prygunets.desktop"
desktop-file-validate "$entry" || status=1
grep -qxF "Exec=\"$prefix/$bin/prygunets\" --user-data" "$entry" || { echo "Exec is: $(grep ^Exec= "$entry")"; status=1; }
# A prefix that needs no quoting gets none: menu checkers take the bare path as the command.
plain="$top/plain"
cmake --install "$build" --prefix "$plain" >/dev/null
grep -qxF "Exec=$plain/$bin/prygunets --user-data" "$plain/share/applications/org.example.prygunets.desktop" ||
  { echo "Exec under a plain prefix is: $(grep ^Exec= "$plain/share/applications/org.example.prygunets.desktop")"; status=1; }
# The manual page as man itself reads it: no roff warnings, the version filled in.
man_out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/prygunets.6" 2>&1 >/dev/null)
[ -z "$man_out" ] || { echo "man warns: $man_out"; status=1; }
grep -q '^\.TH PRYGUNETS 6 .* "prygunets [0-9][0-9.]*"' "$prefix/share/man/man6/prygunets.6" ||
  { echo "the manual page has no version: $(grep '^\.TH' "$prefix/share/man/man6/prygunets.6")"; status=1; }
# Both manual pages at a narrow and a usual width: every path printed whole, never split.
for page in man6/prygunets.6 ru/man6/prygunets.6; do
  for width in 60 80; do
    text=$(LC_ALL=C.UTF-8 MANWIDTH=$width man -l "$prefix/share/man/$page" 2>/dev/null)
    for path in records.gph '$XDG_DATA_HOME/prygunets/records.gph' '~/.local/share/prygunets/records.gph'; do
      printf '%s\n' "$text" | grep -qF -- "$path" || { echo "$page at $width columns splits $path"; status=1; }
    done
  done
done
man_out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/ru/man6/prygunets.6" 2>&1 >/dev/null)
[ -z "$man_out" ] || { echo "man warns of the Russian page: $man_out"; status=1; }
# The installed game finds its translations where the install put them.
help=$(env -i LANG=de_DE.UTF-8 "$prefix/${bin:-bin}/prygunets" --help)
case "$help" in "Aufruf: prygunets [Optionen]"*) ;; *) echo "the installed game's help under German: $help"; status=1 ;; esac
grep -qx "StartupWMClass=prygunets" "$entry" || { echo "no StartupWMClass=prygunets"; status=1; }
[ $status -eq 0 ] && echo "install layout: $count files in place, the desktop entry valid"
exit $status
