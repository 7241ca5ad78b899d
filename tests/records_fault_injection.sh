#!/bin/sh
# Faults the file system may return, injected with strace into a load and a save over
# a file that already holds a record: an I/O error while reading, and chmod or chown
# that the file system does not support (FAT through FUSE).
# Usage: records_fault_injection.sh SAVER
set -u
saver="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# LeakSanitizer cannot run under ptrace.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
failed=0

# name: what the case shows; inject: strace's fault; then what the run must print, its
# exit code and whether the file must hold both records afterwards (yes; once: the new
# one only once; else: as before); then the old file's owner, or "linked" for a second
# name; then how many saves the run makes.
check() {
  name="$1" inject="$2" printed="$3" code="$4" merged="$5" owner="${6:-}" saves="${7:-}"
  rm -f records.gph second-name.gph
  "$saver" add Alpha 20 >/dev/null || { echo "FAIL: $name: could not make the file"; failed=1; return; }
  case "$owner" in
    "") ;;
    linked) ln records.gph second-name.gph || { echo "skipped: $name: no hard links here"; return; } ;;
    *) chown "$owner" records.gph ;;
  esac
  before=$(od -An -tx1 records.gph)
  # Reads and writes of records.gph itself; chmod and chown go to the new file, whatever it is.
  # The folder's own open is the one of "." (the saver works in it).
  case "$inject" in
    fch*) only="" ;;
    openat*) only="-P ." ;;
    *) only="-P $work/records.gph" ;;
  esac
  # shellcheck disable=SC2086
  out=$(strace -f -qq -o /dev/null $only -e "inject=$inject" "$saver" add Bravo 10 $saves 2>/dev/null)
  rc=$?
  has() { LC_ALL=C grep -q "$1" records.gph; }
  if [ "$out" != "$printed" ] || [ "$rc" -ne "$code" ]; then
    echo "FAIL: $name: printed '$out', exit $rc; expected '$printed', exit $code"; failed=1; return
  fi
  if [ "$merged" = yes ] || [ "$merged" = once ]; then
    if ! has Alpha || ! has Bravo; then echo "FAIL: $name: the file lost a record"; failed=1; return; fi
    times=$(LC_ALL=C grep -ao Bravo records.gph | wc -l)
    if [ "$merged" = once ] && [ "$times" -ne 1 ]; then
      echo "FAIL: $name: the new record is in the file $times times"; failed=1; return
    fi
  elif [ "$(od -An -tx1 records.gph)" != "$before" ]; then
    echo "FAIL: $name: a file that could not be read was replaced"; failed=1; return
  fi
  echo "ok: $name"
}

check "EIO on the first read: not loaded, the save reads again and merges" \
  "pread64:error=EIO:when=1" "not loaded" 0 yes
check "EIO on every read: never replaced, the save fails" \
  "pread64:error=EIO" "not loaded" 1 no
check "fchmod not supported (ENOSYS): saved" "fchmod:error=ENOSYS" "loaded" 0 yes
check "fchmod refused (EPERM, vfat): saved" "fchmod:error=EPERM" "loaded" 0 yes
# A file with two names is rewritten in place: a save killed at that write leaves it whole.
# (killed before its output is flushed: it prints nothing)
check "killed at the in-place write: the file stays whole" "pwrite64:signal=KILL" "" 137 no linked
# A rewrite in place whose sync fails is undone: the file is as it was, and the next save
# writes the record once.
check "fsync EIO once on an in-place save: the file is as it was" \
  "fsync:error=EIO:when=1" "loaded
failed" 1 no linked 1
check "fsync EIO once on an in-place save: the next save writes the record once" \
  "fsync:error=EIO:when=1" "loaded
failed
saved" 0 once linked 2
# A passing error on the folder at start-up is no reason to refuse the file for good.
check "EIO on the folder's first open: not loaded, the save reads again and merges" \
  "openat:error=EIO:when=1" "not loaded" 0 yes
if [ "$(id -u)" -eq 0 ]; then
  check "fchown not supported (ENOSYS) for another owner's file: saved" \
    "fchown:error=ENOSYS" "loaded" 0 yes nobody
else
  echo "skipped: fchown of another owner's file needs root"
fi
# Files whose names merely contain the name (a backup, another program's copy, a killed
# save's leftover) are no sign of a rename in flight: a start without the file and its
# first save look for it a few times each, not for as long as a rename could take.
rm -f records.gph second-name.gph
printf x > records.gph.bak
printf x > old-records.gph
printf x > records.gph.prygunets-0123456789abcdef.tmp
looks=$(strace -f -qq "$saver" add Alpha 20 2>&1 >/dev/null | grep -c 'stat.*"records.gph".*ENOENT')
if [ "$looks" -gt 40 ]; then
  echo "FAIL: beside other names that contain it, the missing file was looked up $looks times"; failed=1
else
  echo "ok: beside other names that contain it, the missing file was looked up $looks times"
fi
[ "$failed" -eq 0 ] || exit 1
