#!/usr/bin/env bash
# Screenshot of the receiver panel under Xvfb: the real window on fake hardware
# after tab 1 and "управление приёмником", tuned to a keyed-in frequency.
# Usage: tools/screenshot_panel.sh [OUTPUT.png] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screenshots/receiver_panel.png}"
build="${2:-build}"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja >/dev/null
fi
ninja -C "$build" panel_screenshot >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A clean home, so the settings file of the picture never touches the user's.
HOME="$tmp" XDG_CONFIG_HOME="$tmp/.config" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1300x720x24" "$build/tests/panel/panel_screenshot" "$out"
