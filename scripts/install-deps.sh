#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the station.
# Only what is missing is installed, so a second run costs a few seconds.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev libpulse-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils pulseaudio pulseaudio-utils socat sox libhamlib-utils
  fonts-dejavu-core imagemagick
  chirp
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
