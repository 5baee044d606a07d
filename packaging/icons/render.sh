#!/usr/bin/env bash
# Renders the PNG sizes of the icon from kurandis.svg (after the SVG changed;
# the PNGs are kept in the repository so that a build needs no SVG renderer).
# rsvg-convert is in the Debian package librsvg2-bin (scripts/install-deps.sh packaging).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$size"
  rsvg-convert --width "$size" --height "$size" --output "$size/kurandis.png" kurandis.svg
done
