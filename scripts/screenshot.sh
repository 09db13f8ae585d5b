#!/usr/bin/env bash
# Runs the built program on a private virtual X server for a few seconds and saves a
# picture of its window: scripts/screenshot.sh OUTPUT.png [SECONDS]
# The program is taken from build-release/ (scripts/run.sh builds it there), or from the
# folder FISHTANK_BUILD_DIR names; a folder that holds fishtank.exe (the Windows build)
# has it run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:?usage: scripts/screenshot.sh OUTPUT.png [SECONDS]}")
seconds=${2:-3}
build=$(realpath "${FISHTANK_BUILD_DIR:-build-release}")

for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (scripts/install-deps.sh --tests installs it)" >&2; exit 1; }
done
if [ -f "$build/fishtank.exe" ]; then
  run=("$PWD/scripts/wine-run.sh" "$build/fishtank.exe")
else
  [ -x "$build/fishtank" ] || { echo "screenshot.sh: $build/fishtank is not built yet" >&2; exit 1; }
  run=("$build/fishtank")
fi

. scripts/xvfb.sh
trap end_jobs EXIT
start_xvfb

(cd assets && exec "${run[@]}") &
program=$!

if [ -f "$build/fishtank.exe" ]; then
  # Wine's window belongs to a process of Wine's, so it is known by its caption; Wine's
  # first run prepares its prefix, which takes a while.
  window=$(timeout 60 xdotool search --sync --name '^FPS = ' | head -n 1) || true
else
  window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$program" | head -n 1) || true
fi
[ -n "$window" ] || { echo "screenshot.sh: the program showed no window" >&2; exit 1; }
sleep "$seconds"
xwd -silent -id "$window" | convert xwd:- "$out"
echo "Saved $out ($(xdotool getwindowname "$window"))"

if [ -f "$build/fishtank.exe" ]; then
  # Wine takes keys only for a window a window manager has activated, and there is
  # none here: the program is ended, and wine-run.sh clears its prefix away.
  kill -TERM "$program"
  wait "$program" || true
else
  xdotool windowfocus --sync "$window" key Escape
  wait "$program"
fi
