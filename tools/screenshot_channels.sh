#!/usr/bin/env bash
# Screenshot of the channel panel under Xvfb: the real window on fake hardware
# with a dozen channels (some recorded, green) and the channel scan running.
# Usage: tools/screenshot_channels.sh [OUTPUT.png] [BUILD_DIR]
exec "$(dirname "$0")/screenshot_program.sh" tests/channels/channel_screenshot "${1:-screenshots/channel_panel.png}" "${2:-build}"
