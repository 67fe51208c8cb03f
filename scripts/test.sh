#!/usr/bin/env bash
# Builds the station and runs every test (offscreen; a private PulseAudio for
# the capture tests). Prints CTest's summary; exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
[ -x scripts/test-audio.sh ] && source scripts/test-audio.sh
cd build
ctest --output-on-failure --timeout 600 "$@"
