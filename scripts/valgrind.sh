#!/usr/bin/env bash
# Runs the built program under valgrind's memcheck on a private virtual X server with a
# window manager: a few seconds of frames, a minimise and a restore, then Escape. Fails
# on any memory error, on any leak, and on an exit code other than 0.
#   scripts/valgrind.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
for tool in Xvfb openbox xdotool valgrind; do
  command -v "$tool" >/dev/null || { echo "valgrind.sh: $tool is missing" >&2; exit 1; }
done

. scripts/xvfb.sh
start_xvfb
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1

log="$build/valgrind.log"
(cd assets && exec valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --suppressions="$OLDPWD/tests/valgrind.supp" \
  --log-file="$log" "$build/fishtank") &
program=$!

window=$(timeout 60 xdotool search --sync --name '^FPS = ' | head -n 1)
sleep 3
xdotool windowminimize --sync "$window"
sleep 1
xdotool windowactivate --sync "$window"
sleep 2
echo "Caption after restore: $(xdotool getwindowname "$window")"
xdotool windowfocus --sync "$window" key Escape
status=0
wait "$program" || status=$?
program=""
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$log" || true
if [ "$status" -ne 0 ]; then
  echo "valgrind.sh: the program under memcheck ended with $status; see $log" >&2
  exit 1
fi
echo "valgrind.sh: clean"
