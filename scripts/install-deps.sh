#!/usr/bin/env bash
# Installs the Debian 12 packages the station needs, by group:
#
#   scripts/install-deps.sh [GROUP...]    building, running, testing, packaging;
#                                         no group: all of them
#
# scripts/run.sh asks for building and running, scripts/test.sh for all.
# Only what is missing is installed, so a second run costs a few seconds.
set -euo pipefail

# The one list. A package sits in the first group that needs it.
declare -A GROUP=(
  # Compiler, build tools and the libraries' headers (each brings its library).
  [building]="g++ cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-serialport-dev libpulse-dev libsqlite3-dev"
  # What the built station needs beyond the libraries: a font with Cyrillic
  # glyphs for its Russian texts (a desktop has one; a bare machine may not).
  [running]="fonts-dejavu-core"
  # Test frameworks, the fuzz build (clang), Qt Multimedia (one test asks it for
  # the sound input), and the real programs the tests run against (both sound
  # servers: PulseAudio, and PipeWire with its PulseAudio server).
  [testing]="clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev qt6-multimedia-dev
    sqlite3 xvfb xauth x11-utils pulseaudio pulseaudio-utils socat sox libhamlib-utils
    imagemagick chirp pipewire pipewire-pulse wireplumber dbus"
  # The Debian package (dpkg-shlibdeps, file) and the checks of its desktop files.
  [packaging]="dpkg-dev file desktop-file-utils appstream"
)
ORDER=(building running testing packaging)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=("${ORDER[@]}")
wanted=()
for g in "${groups[@]}"; do
  if [ -z "${GROUP[$g]+set}" ]; then
    echo "install-deps: no group \"$g\" (groups: ${ORDER[*]})" >&2
    exit 2
  fi
  read -r -a list <<<"$(echo ${GROUP[$g]})"
  wanted+=("${list[@]}")
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
