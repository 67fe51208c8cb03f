#!/usr/bin/env bash
# Screenshot of the receiver panel under Xvfb: the real window on fake hardware
# after tab 1 and "управление приёмником", tuned to a keyed-in frequency.
# Usage: tools/screenshot_panel.sh [OUTPUT.png] [BUILD_DIR]
exec "$(dirname "$0")/screenshot_program.sh" tests/panel/panel_screenshot "${1:-screenshots/receiver_panel.png}" "${2:-build}"
