#!/usr/bin/env bash
# Builds fishtank (the release preset, in build-release/) and runs it. The program reads
# its pictures by relative name, so it runs with assets/ as the current directory.
# Without a display, it runs for a few seconds on a virtual X server instead and saves
# what it showed as a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

if [ -z "${DISPLAY:-}" ]; then
  echo "There is no display (DISPLAY is not set), so fishtank cannot open its window here."
  echo "Running it for a few seconds on a virtual X server instead; its window is saved as build-release/screenshot.png."
  FISHTANK_BUILD_DIR=build-release exec scripts/screenshot.sh build-release/screenshot.png
fi

cd assets
exec ../build-release/fishtank
