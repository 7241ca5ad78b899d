#!/bin/sh
# The records file on the file systems players keep it on besides ext4: NTFS (ntfs-3g)
# and FAT through FUSE (fusefat), each a loop image of this test's own, mounted here.
# The sharing tests and the fault injections run with their temporary folders there.
# Usage: records_on_other_file_systems.sh SHARING_TEST FAULT_SCRIPT SAVER
set -u
sharing="$1" faults="$2" saver="$3"
# The file system tools live in sbin, which a plain PATH may lack.
PATH="$PATH:/usr/sbin:/sbin"
if [ "$(id -u)" -ne 0 ]; then echo "skipped: mounting images needs root"; exit 77; fi
if [ ! -c /dev/fuse ]; then echo "skipped: no /dev/fuse here"; exit 77; fi
for tool in mkntfs ntfs-3g mkfs.fat fusefat fusermount; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
work="$(mktemp -d)"
cleanup() {
  for m in "$work"/mnt-*; do [ -d "$m" ] && { fusermount -u "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; }; done
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
for fs in ntfs fat; do
  img="$work/$fs.img" mnt="$work/mnt-$fs"
  mkdir "$mnt"
  truncate -s 64M "$img"
  case $fs in
    ntfs) mkntfs -F -Q -q "$img" >/dev/null 2>&1 && ntfs-3g "$img" "$mnt" >/dev/null 2>&1 ;;
    fat) mkfs.fat "$img" >/dev/null 2>&1 && fusefat -o rw+ "$img" "$mnt" >/dev/null 2>&1 ;;
  esac
  if ! mountpoint -q "$mnt"; then echo "skipped: $fs: the image could not be mounted"; continue; fi
  echo "== $fs ($(findmnt -n -o FSTYPE "$mnt"))"
  if ! TMPDIR="$mnt" "$sharing"; then echo "FAIL: $fs: the sharing tests"; failed=1; fi
  if ! TMPDIR="$mnt" sh "$faults" "$saver"; then echo "FAIL: $fs: the fault injections"; failed=1; fi
  fusermount -u "$mnt" 2>/dev/null || umount "$mnt"
done
[ "$failed" -eq 0 ] || exit 1
