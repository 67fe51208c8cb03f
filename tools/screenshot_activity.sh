#!/usr/bin/env bash
# Screenshot of the activity window under Xvfb: the real window on fake hardware
# after four sweep passes over the simulator's stations, one frequency locked out.
# Usage: tools/screenshot_activity.sh [OUTPUT.png] [BUILD_DIR]
exec "$(dirname "$0")/screenshot_program.sh" tests/activity/activity_screenshot "${1:-screenshots/activity.png}" "${2:-build}"
