#!/usr/bin/env bash
# Renders the icon's PNG sizes from the SVG (Debian package librsvg2-bin).
# Run after a change to the SVG and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")"
for size in 48 128 256; do
  mkdir -p "$size"
  rsvg-convert -w "$size" -h "$size" org.zorvan.station.svg -o "$size/org.zorvan.station.png"
done
