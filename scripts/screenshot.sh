#!/usr/bin/env bash
# Runs the built program on a private virtual X server and saves a picture of its
# window once it has drawn for a few seconds: scripts/screenshot.sh OUTPUT.png [SECONDS]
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

# The window is the program's, or under Wine that of Wine's process for it; Wine's
# first run prepares its prefix, which takes a while. It is taken once the program
# has drawn for SECONDS after the caption first showed the rate.
window=$(window_of "$program" 120) || { echo "screenshot.sh: the program showed no window" >&2; exit 1; }
rate_shown() { [[ "$(xdotool getwindowname "$window")" == "FPS = "* ]]; }
wait_until 120 rate_shown || { echo "screenshot.sh: the program drew no frame" >&2; exit 1; }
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
