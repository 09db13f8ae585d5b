#!/usr/bin/env bash
# Runs the built program on a private virtual X server for a few seconds and saves a
# picture of its window: scripts/screenshot.sh OUTPUT.png [SECONDS]
# The program is taken from build-release/ (scripts/run.sh builds it there), or from the
# folder FISHTANK_BUILD_DIR names.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:?usage: scripts/screenshot.sh OUTPUT.png [SECONDS]}")
seconds=${2:-3}
build=$(realpath "${FISHTANK_BUILD_DIR:-build-release}")

for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (scripts/install-deps.sh --tests installs it)" >&2; exit 1; }
done
[ -x "$build/fishtank" ] || { echo "screenshot.sh: $build/fishtank is not built yet" >&2; exit 1; }

. scripts/xvfb.sh
start_xvfb

(cd assets && exec "$build/fishtank") &
program=$!

window=$(timeout 10 xdotool search --sync --pid "$program" | head -n 1)
[ -n "$window" ] || { echo "screenshot.sh: the program showed no window" >&2; exit 1; }
sleep "$seconds"
xwd -silent -id "$window" | convert xwd:- "$out"
echo "Saved $out ($(xdotool getwindowname "$window"))"

xdotool windowfocus --sync "$window" key Escape
wait "$program"
program=""
