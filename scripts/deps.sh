#!/bin/sh
# Installs the Debian packages the build and the tests need, only when some are missing.
# Usage: scripts/deps.sh [run|test|bench|package]
#        scripts/deps.sh hint PACKAGE...   prints how this user installs them
set -eu

# The command that installs packages for whoever runs this: root directly, others with
# sudo where there is one. Empty when neither can.
installer() {
  if [ "$(id -u)" -eq 0 ]; then echo "apt-get"
  elif command -v sudo >/dev/null 2>&1; then echo "sudo apt-get"
  fi
}

hint() {
  if [ -n "$(installer)" ]; then echo "$(installer) install -y $*"
  else echo "as root: apt-get install -y $*"
  fi
}

if [ "${1:-}" = hint ]; then
  shift
  hint "$@"
  exit 0
fi

packages="cmake make g++ pkg-config qt6-base-dev libgl-dev libxkbcommon-dev libjpeg62-turbo-dev fonts-dejavu-core fonts-liberation2"
# qt6-wayland: a Wayland session gets a native window. python3: the build draws the icons.
packages="$packages qt6-wayland python3"
case "${1:-test}" in
  test) packages="$packages weston openbox libgtest-dev xvfb xdotool x11-utils imagemagick clang libclang-rt-14-dev desktop-file-utils appstream strace util-linux dbus-daemon dbus-bin at-spi2-core python3-pyatspi orca speech-dispatcher speech-dispatcher-audio-plugins acl ntfs-3g dosfstools fusefat fuse3" ;;
  bench) packages="$packages libbenchmark-dev libgtest-dev xvfb xdotool dbus-daemon dbus-bin at-spi2-core python3-pyatspi orca speech-dispatcher speech-dispatcher-audio-plugins ntfs-3g" ;;
  # The Debian package: its Build-Depends, the tools that build and check it, and
  # debootstrap for the test that installs it into a fresh Debian root.
  package) packages="$packages libjpeg-dev dpkg-dev debhelper lintian man-db debootstrap" ;;
esac
# man-db: the install test reads the manual page as man does.
case "${1:-test}" in test) packages="$packages man-db" ;; esac

missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0
missing="${missing# }"

apt="$(installer)"
if [ -z "$apt" ]; then
  echo "Missing Debian packages: $missing. Install them $(hint "$missing"), then run this again." >&2
  exit 1
fi
echo "Installing: $missing"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
$apt update -qq
# shellcheck disable=SC2086
$apt install -y -qq --no-install-recommends $missing
