#!/usr/bin/env bash
# Builds the station and runs every test (offscreen; a private PulseAudio for
# the capture tests), the real sound path's tests again on PipeWire, then the
# Debian package's install check, then the fuzz
# targets on their corpora. Prints CTest's summary, the package check and the
# fuzz table; exits non-zero when a test or the package check fails or a fuzz
# target finds something.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
[ -x scripts/test-audio.sh ] && source scripts/test-audio.sh
status=0
(cd build && ctest --output-on-failure --no-tests=error --timeout 600 "$@") || status=$?
# The tests on real sound paths once more against PipeWire with its PulseAudio
# server, as most desktops run it: the capture, the server lost and back, the
# station on the simulator (a private server of that kind each).
(
  export ZORVAN_SOUND_SERVER=pipewire
  unset PULSE_SERVER # PulseAudio's, from the run above
  source scripts/test-audio.sh
  cd build && ctest --output-on-failure --no-tests=error --timeout 600 \
    -R '^test_e2e_(real_capture|faults|station_on_simulator|rxsim_tool)$'
) || status=$?
# The package built, installed with apt-get, run and purged (root or sudo only).
scripts/package-check.sh || status=$?
# Every parser and loader once more on its fuzz corpus (clang build in build-fuzz/).
scripts/fuzz.sh --regression || status=$?
exit $status
