#!/usr/bin/env bash
# Builds the station and runs every test (offscreen; a private PulseAudio for
# the capture tests), then the fuzz targets on their corpora. Prints CTest's
# summary and the fuzz table; exits non-zero when a test fails or a fuzz target finds something.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
[ -x scripts/test-audio.sh ] && source scripts/test-audio.sh
status=0
(cd build && ctest --output-on-failure --timeout 600 "$@") || status=$?
# Every parser and loader once more on its fuzz corpus (clang build in build-fuzz/).
scripts/fuzz.sh --regression || status=$?
exit $status
