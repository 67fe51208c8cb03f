#!/usr/bin/env bash
# Screenshot of the channel panel under Xvfb: the real window on fake hardware
# with a dozen channels (some recorded, green) and the channel scan running.
# Usage: tools/screenshot_channels.sh [OUTPUT.png] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screenshots/channel_panel.png}"
build="${2:-build}"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja >/dev/null
fi
ninja -j2 -C "$build" channel_screenshot >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A clean home, so the settings file of the picture never touches the user's.
HOME="$tmp" XDG_CONFIG_HOME="$tmp/.config" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1300x720x24" "$build/tests/channels/channel_screenshot" "$out"
