#!/usr/bin/env bash
# Builds and starts the station.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/src/app/zorvan "$@"
