#!/bin/sh
# Installs the Debian packages the build and the tests need, only when some are missing.
# Usage: scripts/deps.sh [run|test|bench]
set -eu

packages="cmake make g++ pkg-config qt6-base-dev libgl-dev libjpeg62-turbo-dev fonts-dejavu-core"
case "${1:-test}" in
  test) packages="$packages libgtest-dev xvfb xdotool imagemagick clang libclang-rt-14-dev desktop-file-utils appstream strace util-linux" ;;
  bench) packages="$packages libbenchmark-dev libgtest-dev xvfb" ;;
esac

missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
