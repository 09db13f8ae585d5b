#!/usr/bin/env bash
# Builds fishtank.exe, the Windows build, and runs it under Wine (installing the
# Debian packages it needs when they are missing). It runs with assets/ as the
# current directory, in a Wine prefix of its own that goes when it ends. Without a
# display it runs for a few seconds on a virtual X server instead and saves what it
# showed as build-windows/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows
cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake --no-warn-unused-cli -DFISHTANK_BUILD_TESTS=OFF >/dev/null
cmake --build build-windows --target fishtank -j"$(nproc)"

if [ -z "${DISPLAY:-}" ]; then
  echo "There is no display (DISPLAY is not set), so fishtank.exe cannot open its window here."
  echo "Running it for a few seconds on a virtual X server instead; its window is saved as build-windows/screenshot.png."
  FISHTANK_BUILD_DIR=build-windows exec scripts/screenshot.sh build-windows/screenshot.png
fi

cd assets
exec ../scripts/wine-run.sh ../build-windows/fishtank.exe
