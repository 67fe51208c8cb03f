#!/usr/bin/env bash
# Builds and starts the station. Without arguments it starts the demo: the
# simulated receiver stands in for the serial port and the sound card.
# `scripts/run.sh --receiver` starts it for a real receiver on a serial port.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [ "${1:-}" = "--receiver" ]; then
  shift
  exec build/src/app/zorvan "$@"
fi
exec build/src/app/zorvan --demo "$@"
