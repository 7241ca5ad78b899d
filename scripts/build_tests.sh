#!/bin/sh
# Reads a dpkg-buildpackage log: says how many tests the build ran, passed and skipped
# (with each skip's name), and fails when none ran or any failed.
# Usage: scripts/build_tests.sh LOG
set -eu
log="$1"
summary="$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\2 \1/p' "$log" | tail -n 1)"
if [ -z "$summary" ]; then
  echo "the package's build ran no tests" >&2
  exit 1
fi
set -- $summary
skipped="$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log" | sed 's/^.*: \([^ ]*\) .*/\1/' || true)"
nskipped="$(printf '%s' "$skipped" | grep -c . || true)"
echo "tests at build time: $1 run, $(($1 - $2 - nskipped)) passed, $2 failed, $nskipped skipped${skipped:+:}" $skipped
[ "$2" -eq 0 ]
