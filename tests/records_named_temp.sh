#!/bin/sh
# Where the file system has no unnamed temporary files, a save names its own: a file
# already standing under that name (planted, or another program's) is never opened and
# written over; the save tries other names and fails rather than touch it.
# Usage: records_named_temp.sh SAVER PRELOAD
set -u
saver="$1" preload="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
"$saver" add Alpha 20 >/dev/null || { echo "FAIL: could not make the file"; exit 1; }
before=$(od -An -tx1 records.gph)

# First without anything in the way: the named file is used and renamed into place.
if ! LD_PRELOAD="$preload" "$saver" add Bravo 10 >/dev/null; then echo "FAIL: the named-file save failed"; exit 1; fi
if ! LC_ALL=C grep -q Bravo records.gph; then echo "FAIL: the named-file save wrote nothing"; exit 1; fi
if [ "$(ls -A | wc -l)" -ne 1 ]; then echo "FAIL: left behind: $(ls -A)"; exit 1; fi
before=$(od -An -tx1 records.gph)

printf 'precious' > records.gph.prygunets-0000000000000000.tmp
if LD_PRELOAD="$preload" "$saver" add Charlie 5 >/dev/null; then
  echo "FAIL: the save went through a name that was taken"; exit 1
fi
if [ "$(cat records.gph.prygunets-0000000000000000.tmp)" != precious ]; then
  echo "FAIL: the file under the temporary name was written over"; exit 1
fi
if [ "$(od -An -tx1 records.gph)" != "$before" ]; then echo "FAIL: records.gph changed"; exit 1; fi
echo "ok: a taken temporary name is never written through"
