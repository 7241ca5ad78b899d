#!/bin/sh
# Installs the Debian packages the build and the tests need, only when some are missing.
# Usage: scripts/deps.sh [run|test|bench|package|headless]   (headless: Xvfb, for run.sh without a display)
#        scripts/deps.sh hint PACKAGE...   prints how this user installs them
set -eu

# The command that installs packages for whoever runs this: root directly, others with
# sudo where sudo lets them without a password. Empty when neither can.
installer() {
  if [ "$(id -u)" -eq 0 ]; then echo "apt-get"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    # sudo resets the environment; the variable on its command line reaches apt.
    echo "sudo -n DEBIAN_FRONTEND=noninteractive apt-get"
  fi
}

hint() {
  if [ "$(id -u)" -eq 0 ]; then echo "apt-get install -y $*"
  elif [ -n "$(installer)" ]; then echo "sudo apt-get install -y $*"
  else echo "as root: apt-get install -y $*"
  fi
}

if [ "${1:-}" = hint ]; then
  shift
  hint "$@"
  exit 0
fi

# The major version of the clang that is installed, or else of the one apt would install,
# or else (no package lists yet) the one this Debian release ships.
clang_major() {
  v="$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
  [ -n "$v" ] || v="$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)"
  if [ -z "$v" ] && [ -r /etc/os-release ]; then
    case "$(sed -n 's/^VERSION_ID="\{0,1\}\([0-9]*\).*/\1/p' /etc/os-release)" in
      12) v=14 ;;
      13) v=19 ;;
    esac
  fi
  echo "$v"
}

# Liberation Sans 2: fonts-liberation from Debian 13 on, where fonts-liberation2 is only a
# transitional package; fonts-liberation2 on Debian 12, whose fonts-liberation is 1.07.
liberation() {
  v="$(dpkg-query -W -f='${Version}' fonts-liberation 2>/dev/null || true)"
  [ -n "$v" ] || v="$(apt-cache policy fonts-liberation 2>/dev/null | sed -n 's/^ *Candidate: //p' | head -n 1)"
  if [ -n "$v" ] && [ "$v" != "(none)" ]; then
    if dpkg --compare-versions "$v" ge 1:2.1; then echo fonts-liberation; else echo fonts-liberation2; fi
    return
  fi
  # No package lists yet: what this Debian release ships.
  case "$(sed -n 's/^VERSION_ID="\{0,1\}\([0-9]*\).*/\1/p' /etc/os-release 2>/dev/null)" in
    12) echo fonts-liberation2 ;;
    *) echo fonts-liberation ;;
  esac
}
# Qt before 6.8 (Debian 12's 6.4) does not tell the compositor that a dialog is modal: the
# game does, through libwayland-client and Qt's platform interface (its private headers).
modal_hint() {
  v="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
  [ -n "$v" ] || v="$(apt-cache policy qt6-base-dev 2>/dev/null | sed -n 's/^ *Candidate: //p' | head -n 1)"
  if [ -n "$v" ] && [ "$v" != "(none)" ]; then
    if dpkg --compare-versions "$v" lt 6.8; then echo libwayland-dev qt6-base-private-dev; fi
    return
  fi
  case "$(sed -n 's/^VERSION_ID="\{0,1\}\([0-9]*\).*/\1/p' /etc/os-release 2>/dev/null)" in
    12) echo libwayland-dev qt6-base-private-dev ;;
  esac
}
base="cmake make g++ pkg-config qt6-base-dev libgl-dev libxkbcommon-dev libjpeg62-turbo-dev fonts-dejavu-core"
# qt6-wayland: a Wayland session gets a native window. python3: the build draws the icons.
# qt6-l10n-tools (lrelease, lupdate) and qt6-tools-dev (CMake's LinguistTools package):
# the translations are compiled by the build.
base="$base qt6-wayland python3 qt6-l10n-tools qt6-tools-dev"
tests="weston openbox libgtest-dev xvfb xdotool x11-utils imagemagick desktop-file-utils appstream strace util-linux dbus-daemon dbus-bin at-spi2-core python3-pyatspi"
# A game played through Orca, its speech going to speech-dispatcher's dummy module.
screen_reader="orca speech-dispatcher speech-dispatcher-audio-plugins"
# The records file on other file systems: ACLs, NTFS and FAT images mounted through FUSE.
file_systems="acl ntfs-3g dosfstools fusefat fuse3"
# man-db: the install test reads the manual page as man does.
tests="$tests $screen_reader $file_systems man-db"
bench="libbenchmark-dev libgtest-dev valgrind xvfb xdotool dbus-daemon dbus-bin at-spi2-core python3-pyatspi $screen_reader ntfs-3g"
# The Debian package: its Build-Depends (the tests at build time included), the tools
# that build and check it, and debootstrap for the test that installs it into a fresh
# Debian root.
package="libjpeg-dev libgtest-dev appstream desktop-file-utils strace dpkg-dev debhelper lintian man-db debootstrap"
# The sanitized build: clang with its runtime, and llvm-symbolizer for readable stacks.
# Versioned names follow the clang this machine has or would get.
sanitized() {
  v="$(clang_major)"
  if [ -n "$v" ]; then echo "clang libclang-rt-$v-dev llvm-$v"; else echo "clang"; fi
}

# The names that depend on the release are looked up each time: after apt's first update
# they may differ from what could be known before it.
wanted() {
  b="$base $(liberation) $(modal_hint)"
  case "$1" in
    run) echo "$b" ;;
    test) echo "$b $tests $(sanitized)" ;;
    bench) echo "$b $bench" ;;
    package) echo "$b $package" ;;
    headless) echo "xvfb" ;;
    *) return 1 ;;
  esac
}
mode="${1:-test}"
packages="$(wanted "$mode")" || { echo "usage: $0 [run|test|bench|package|headless] | hint PACKAGE..." >&2; exit 2; }

missing() {
  m=""
  for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
      *"install ok installed"*) ;;
      *) m="$m $p" ;;
    esac
  done
  echo "${m# }"
}
missing="$(missing)"
[ -z "$missing" ] && exit 0

apt="$(installer)"
if [ -z "$apt" ]; then
  echo "Missing Debian packages: $missing. Install them $(hint "$missing"), then run this again." >&2
  exit 1
fi

# Runs apt-get, waiting while another apt-get or dpkg holds its locks (a desktop's daily
# update soon after boot): it says so once, then tries again every few seconds, for ten
# minutes at most. apt-get update does not wait by itself, and install waits silently.
lock_wait=600
apt_run() {
  err="$(mktemp)"
  start="$(date +%s)"
  said=""
  while :; do
    # shellcheck disable=SC2086
    if $apt -o DPkg::Lock::Timeout=5 "$@" 2>"$err"; then rc=0; else rc=$?; fi
    if [ "$rc" -ne 0 ] && grep -q 'Could not get lock\|Unable to lock\|Unable to acquire the dpkg frontend lock' "$err" &&
      [ $(($(date +%s) - start)) -lt "$lock_wait" ]; then
      if [ -z "$said" ]; then
        holder="$(sed -n 's/.*It is held by \(.*\)$/\1/p' "$err" | head -n 1)"
        echo "Waiting for the package manager, which another program is using${holder:+ ($holder)}..."
        said=1
      fi
      sleep 5
      continue
    fi
    cat "$err" >&2
    rm -f "$err"
    return "$rc"
  done
}

echo "Installing: $missing"
export DEBIAN_FRONTEND=noninteractive
apt_run update -qq
# Before the update some names could not be known (clang's version where no package
# lists were there yet): the list is made again from the fresh lists.
packages="$(wanted "$mode")"
missing="$(missing)"
[ -z "$missing" ] && exit 0
# shellcheck disable=SC2086
apt_run install -y -qq --no-install-recommends $missing
