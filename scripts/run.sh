#!/usr/bin/env bash
# Builds fishtank and runs it. The program reads its pictures by relative name, so it
# runs with assets/ as the current directory. Without a display, it runs for a few
# seconds on a virtual X server instead and saves what it showed as a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DFISHTANK_BUILD_TESTS=OFF -DFISHTANK_BUILD_BENCH=OFF >/dev/null
cmake --build build --target fishtank D3d8 -j"$(nproc)"

if [ -z "${DISPLAY:-}" ]; then
  echo "There is no display (DISPLAY is not set), so fishtank cannot open its window here."
  echo "Running it for a few seconds on a virtual X server instead; its window is saved as build/screenshot.png."
  exec scripts/screenshot.sh build/screenshot.png
fi

cd assets
exec ../build/fishtank
