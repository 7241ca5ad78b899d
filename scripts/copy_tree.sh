#!/bin/sh
# Copies the files git knows in TOP (committed or new, not ignored, not deleted) to DEST:
# no build folder or records file of a checkout gets into a package built from the copy.
# Usage: scripts/copy_tree.sh TOP DEST
set -eu
mkdir -p "$2"
git -C "$1" ls-files -z --cached --others --exclude-standard |
  (cd "$1" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\n" "$f"; done' sh) |
  tar -C "$1" -cf - --no-recursion --verbatim-files-from -T - | tar -C "$2" -xf -
