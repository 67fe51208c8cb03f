#!/usr/bin/env bash
# Runs one of the screenshot programs of tests/ under Xvfb.
# Usage: tools/screenshot_program.sh PROGRAM OUTPUT.png BUILD_DIR
#   PROGRAM: its path in the build folder, e.g. tests/panel/panel_screenshot
set -euo pipefail
cd "$(dirname "$0")/.."
program="$1"
out="$2"
build="$3"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
mkdir -p "$(dirname "$out")"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja >/dev/null
fi
ninja -C "$build" "$(basename "$program")" >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A clean home, so the settings file of the picture never touches the user's.
HOME="$tmp" XDG_CONFIG_HOME="$tmp/.config" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1300x720x24" "$build/$program" "$out"
