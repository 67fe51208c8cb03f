#!/usr/bin/env bash
# Screenshot of the demo under Xvfb: the station on the simulated receiver, a
# few seconds into a seek upward from 145.4 MHz.
# Usage: tools/screenshot_demo.sh [OUTPUT.png] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screenshots/demo.png}"
build="${2:-build}"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
mkdir -p "$(dirname "$out")"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja >/dev/null
fi
ninja -C "$build" demo_screenshot >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A clean home, so the settings file of the picture never touches the user's.
HOME="$tmp" XDG_CONFIG_HOME="$tmp/.config" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1300x720x24" "$build/tests/sim/demo_screenshot" "$out"
