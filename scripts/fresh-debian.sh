#!/bin/sh
# Tries the README's two commands as new users would, in fresh Debian roots made with
# debootstrap from the mirror this machine's apt uses. Run by hand, as root; it takes
# some minutes and a few GiB under WORKDIR (kept for a look afterwards, remade next run).
# Usage: sh scripts/fresh-debian.sh 12|13 [WORKDIR]
#
# Root "a": root runs both commands, then a user without sudo runs them in a clone of his
# own. Root "b": a user sudo does not allow is told what to install, then a user with sudo
# runs both commands. Each clone is the checkout's HEAD.
set -eu
case "${1:-}" in
  12) codename=bookworm ;;
  13) codename=trixie ;;
  *) echo "usage: $0 12|13 [WORKDIR]" >&2; exit 2 ;;
esac
release="$1"
top="$(cd "$(dirname "$0")/.." && pwd)"
work="${2:-/var/tmp/prygunets-debian$release}"
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
command -v debootstrap >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap

# The mirrors: each URI of this machine's Debian sources, one-line and deb822 alike, with
# a "-security" suite or not. Comments are skipped.
sources() {
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/#.*//; s/\[[^]]*\]//; s/^[[:space:]]*deb[[:space:]]\{1,\}\([^[:space:]]*\)[[:space:]]\{1,\}\([^[:space:]]*\).*/\1 \2/p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk '
      function flush() { if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled !~ /^[ \t]*no/) { n = split(uris, u, /[ \t]+/); m = split(suites, s, /[ \t]+/); for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) if (u[i] != "" && s[j] != "") print u[i], s[j] } types = uris = suites = enabled = "" }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
      key == "types:" { types = $0 } key == "uris:" { uris = $0 } key == "suites:" { suites = $0 } key == "enabled:" { enabled = tolower($0) }
      END { flush() }' "$f"
  done
}
# A mirror of Debian itself: a URI that holds a suite of Debian's own names.
debian_suites='^(bookworm|trixie|forky|sid|stable|testing|oldstable|unstable)'
mirror="$(sources | awk -v re="$debian_suites" '$2 ~ re && $2 !~ /-security$/ { print $1; exit }')"
security="$(sources | awk '$2 ~ /-security$/ { print $1; exit }')"
[ -n "$mirror" ] || { echo "$0: no Debian mirror in this machine's apt sources" >&2; exit 1; }
echo "== Debian $release ($codename) from $mirror${security:+, security from $security}"

mounts=""
cleanup() {
  for m in $mounts; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  mounts=""
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
mount_in() {  # mount_in ROOT: what a chroot needs, undone on exit
  r="$1"
  mount -t proc proc "$r/proc"; mounts="$r/proc $mounts"
  mount -t sysfs sysfs "$r/sys"; mounts="$r/sys $mounts"
  mount --bind /dev "$r/dev"; mounts="$r/dev $mounts"
  mount --bind /dev/pts "$r/dev/pts"; mounts="$r/dev/pts $mounts"
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"; mounts="$r/dev/shm $mounts"
  mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"; mounts="$r/tmp $mounts"
  mkdir -p "$work/archives/partial"
  mount --bind "$work/archives" "$r/var/cache/apt/archives"; mounts="$r/var/cache/apt/archives $mounts"
}

# Old roots go first, unmounted; the downloaded packages stay for the next run.
for r in "$work"/root-*; do
  [ -d "$r" ] || continue
  for m in var/cache/apt/archives tmp dev/shm dev/pts dev sys proc; do
    mountpoint -q "$r/$m" 2>/dev/null && umount -l "$r/$m"
  done
  rm -rf --one-file-system "$r"
done
rm -rf --one-file-system "$work/base"
mkdir -p "$work/debs" "$work/logs"
rm -f "$work"/logs/*

echo "== debootstrap"
debootstrap --variant=minbase --include=sudo,ca-certificates --cache-dir="$work/debs" \
  "$codename" "$work/base" "$mirror" >"$work/logs/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/logs/debootstrap.log" >&2; exit 1; }
# A fresh root as containers come: no package lists yet.
find "$work/base/var/lib/apt/lists" -maxdepth 1 -type f -delete
{
  echo "deb $mirror $codename main"
  echo "deb $mirror $codename-updates main"
  [ -z "$security" ] || echo "deb $security $codename-security main"
} >"$work/base/etc/apt/sources.list"
cp /etc/resolv.conf "$work/base/etc/resolv.conf" 2>/dev/null || true
# A chroot starts no services from the packages it installs.
printf '#!/bin/sh\nexit 101\n' >"$work/base/usr/sbin/policy-rc.d"
chmod 755 "$work/base/usr/sbin/policy-rc.d"
chroot "$work/base" useradd -m -s /bin/bash alice
chroot "$work/base" useradd -m -s /bin/bash bob
echo 'alice ALL=(ALL) NOPASSWD: ALL' >"$work/base/etc/sudoers.d/alice"
chmod 440 "$work/base/etc/sudoers.d/alice"
for r in a b; do cp -a "$work/base" "$work/root-$r"; done

clone() {  # clone ROOT USER: the checkout into the user's home
  if [ "$2" = root ]; then d="$1/root/prygunets"; else d="$1/home/$2/prygunets"; fi
  git clone -q --no-hardlinks "$top" "$d"
  [ "$2" = root ] || chroot "$1" chown -R "$2:$2" "/home/$2/prygunets"
}

summary="$work/summary"
: >"$summary"
failed=0
# step ROOT USER NAME EXPECTED COMMAND: runs COMMAND in the user's clone, as a login
# would, with no terminal and nothing on stdin; records its exit code against EXPECTED.
step() {
  r="$1" user="$2" name="$3" expected="$4" cmd="$5"
  log="$work/logs/$(basename "$r")-$user-$name.log"
  if [ "$user" = root ]; then home=/root; path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  else home="/home/$user"; path=/usr/local/bin:/usr/bin:/bin
  fi
  start=$(date +%s)
  set +e
  chroot "$r" setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i PATH="$path" HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash TERM=dumb \
    sh -c "cd ~/prygunets && $cmd" </dev/null >"$log" 2>&1
  rc=$?
  set -e
  secs=$(($(date +%s) - start))
  verdict=ok
  [ "$rc" -eq "$expected" ] || { verdict=FAILED; failed=1; }
  tests="$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\2 run, \1 failed/p' "$log" | paste -sd';' -)"
  warnings="$(grep -cE '^[^ :]+:[0-9]+:[0-9]+: warning: ' "$log" || true)"
  debconf="$(grep -cE '^debconf: (unable to initialize|falling back)' "$log" || true)"
  printf '%-7s %-6s %-10s exit %3s (want %3s) %5ss  compiler warnings %s  debconf warnings %s  %s  %s\n' \
    "$(basename "$r")" "$user" "$name" "$rc" "$expected" "$secs" "$warnings" "$debconf" "${tests:--}" "$verdict" |
    tee -a "$summary"
}
# check ROOT USER: nothing in the user's clone belongs to anybody else
owners() {
  n="$(chroot "$1" find "/home/$2/prygunets" ! -user "$2" | wc -l)"
  verdict=ok
  [ "$n" -eq 0 ] || { verdict=FAILED; failed=1; }
  printf '%-7s %-6s files in the clone not the user'"'"'s: %s  %s\n' "$(basename "$1")" "$2" "$n" "$verdict" | tee -a "$summary"
}
# A game that still runs after 20 s has started: under the Xvfb that run.sh starts
# without a display, or under one of the caller's.
game="timeout 20 sh scripts/run.sh"
xvfb_game="timeout 20 xvfb-run -a -s '-screen 0 1024x768x24' sh scripts/run.sh"

echo "== root a: root, then bob (no sudo)"
r="$work/root-a"
mount_in "$r"
clone "$r" root
clone "$r" bob
step "$r" root test 0 "sh scripts/test.sh"
step "$r" root run 124 "$game"
grep '^No display' "$work/logs/root-a-root-run.log" | sed 's/^/        /' | tee -a "$summary"
step "$r" root run-xvfb 124 "$xvfb_game"
step "$r" bob test 0 "sh scripts/test.sh"
step "$r" bob run 124 "$game"
step "$r" bob run-xvfb 124 "$xvfb_game"
owners "$r" bob
cleanup

echo "== root b: bob (sudo, not allowed), then alice (sudo)"
r="$work/root-b"
mount_in "$r"
clone "$r" bob
clone "$r" alice
step "$r" bob test 1 "sh scripts/test.sh"
lines="$(wc -l <"$work/logs/root-b-bob-test.log")"
sed 's/^/        /' "$work/logs/root-b-bob-test.log" | tee -a "$summary"
verdict=ok
if [ "$lines" -ne 1 ] || grep -q 'sudo' "$work/logs/root-b-bob-test.log"; then verdict=FAILED; failed=1; fi
printf '%-7s %-6s the message is one line without sudo'"'"'s own: %s\n' root-b bob "$verdict" | tee -a "$summary"
# apt busy: another program holds apt's and dpkg's locks for the first minute of
# alice's run; the test command must say that it waits, then go on.
python3 -c '
import fcntl, os, sys, time
fds = [os.open(p, os.O_RDWR | os.O_CREAT, 0o640) for p in sys.argv[1:]]
for fd in fds: fcntl.lockf(fd, fcntl.LOCK_EX)
time.sleep(60)' "$r/var/lib/dpkg/lock-frontend" "$r/var/lib/dpkg/lock" "$r/var/lib/apt/lists/lock" &
holder=$!
step "$r" alice test 0 "sh scripts/test.sh"
wait "$holder" || true
verdict=ok
grep -q '^Waiting for the package manager' "$work/logs/root-b-alice-test.log" || { verdict=FAILED; failed=1; }
printf '%-7s %-6s said it waited for the package manager: %s\n' root-b alice "$verdict" | tee -a "$summary"
step "$r" alice run 124 "$game"
grep '^No display' "$work/logs/root-b-alice-run.log" | sed 's/^/        /' | tee -a "$summary"
step "$r" alice run-xvfb 124 "$xvfb_game"
owners "$r" alice
cleanup

echo "== summary (logs in $work/logs)"
cat "$summary"
[ "$failed" -eq 0 ] && echo "Debian $release: all as expected" || echo "Debian $release: FAILED"
exit "$failed"
