#!/usr/bin/env bash
# Builds and starts the station. Without arguments it starts the demo: the
# simulated receiver stands in for the serial port and the sound card.
# `scripts/run.sh --receiver` starts it for a real receiver on a serial port.
# Installs only what building and running need (not the tests' tools) and
# builds only the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh building running
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target zorvan
if [ "${1:-}" = "--receiver" ]; then
  shift
  exec build/src/app/zorvan "$@"
fi
exec build/src/app/zorvan --demo "$@"
