#!/bin/sh
# In a PID namespace the game has the same process id at every start. A save killed at
# its rename leaves a temporary file; the next starts, with the same id, must still save,
# and the first save after it is a few minutes old removes it. Usage: leftover_in_pid_namespace.sh SAVER
set -u
saver="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# LeakSanitizer cannot run under ptrace: a sanitized saver checks no leaks here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# strace is process 1 of the namespace and the saver process 2, every time.
# A user other than root makes the PID namespace inside a user namespace of their own.
if [ "$(id -u)" -eq 0 ]; then own=""; else own="--user --map-root-user"; fi
# shellcheck disable=SC2086
if ! unshare $own --pid --fork true 2>/dev/null; then
  echo "skipped: this user may not make a PID namespace here (in a chroot, say)"
  exit 77
fi
# shellcheck disable=SC2086
in_namespace() { unshare $own --pid --fork strace -f -qq -o /dev/null "$@" "$saver"; }

# A first save makes the file (a new file is linked, not renamed); the next is killed.
if ! in_namespace; then echo "FAIL: the first save failed"; exit 1; fi
in_namespace -e trace=rename,renameat,renameat2 -e inject=rename,renameat,renameat2:signal=KILL
left=$(ls -A | grep -v '^records.gph$')
case "$left" in
  records.gph.prygunets-*.tmp) ;;
  *) echo "FAIL: the killed save should leave one temporary file, found: '$left'"; exit 1 ;;
esac
leftover="$left"
for run in 1 2; do
  if ! in_namespace; then echo "FAIL: save $run after the kill failed"; exit 1; fi
  size=$(wc -c < records.gph)
  if [ "$size" -ne 2040 ]; then echo "FAIL: records.gph is $size bytes"; exit 1; fi
done
# A leftover is removed once it is old enough that no save can still be writing it.
if [ ! -e "$leftover" ]; then echo "FAIL: a minute-young temporary file was removed"; exit 1; fi
touch -d '2 hours ago' "$leftover"
if ! in_namespace; then echo "FAIL: the save after the leftover aged failed"; exit 1; fi
left=$(ls -A)
if [ "$left" != records.gph ]; then echo "FAIL: after the aged leftover's save the folder holds: $left"; exit 1; fi
echo "ok: the leftover of a killed save blocked nothing and was removed once old"
