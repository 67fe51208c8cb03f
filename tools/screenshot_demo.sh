#!/usr/bin/env bash
# Screenshot of the demo under Xvfb: the station on the simulated receiver, a
# few seconds into a seek upward from 145.4 MHz.
# Usage: tools/screenshot_demo.sh [OUTPUT.png] [BUILD_DIR]
exec "$(dirname "$0")/screenshot_program.sh" tests/sim/demo_screenshot "${1:-screenshots/demo.png}" "${2:-build}"
