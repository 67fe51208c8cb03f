#!/usr/bin/env bash
# Screenshot of the band-scan panel under Xvfb: the real window on fake hardware
# after a plan of three ranges and five passes over a made-up band of stations.
# Usage: tools/screenshot_bandscan.sh [OUTPUT.png] [BUILD_DIR]
exec "$(dirname "$0")/screenshot_program.sh" tests/bandscan/bandscan_screenshot "${1:-screenshots/bandscan.png}" "${2:-build}"
