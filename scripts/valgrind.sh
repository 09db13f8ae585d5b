#!/usr/bin/env bash
# Runs the built program under valgrind's memcheck on a private virtual X server with a
# window manager: frames until the rate has been shown a few times, a minimise and a
# restore (each checked to have happened), then Escape. Fails on any memory error, on
# any leak, on an exit code other than 0, and when anything it waits for never comes.
#   scripts/valgrind.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
for tool in Xvfb openbox xdotool xprop valgrind; do
  command -v "$tool" >/dev/null || { echo "valgrind.sh: $tool is missing" >&2; exit 1; }
done

# How long a wait may last before what it waits for is taken never to come: no
# measure of speed, but room for a program that valgrind makes fifty times slower on
# a machine whose processors are busy with other work.
patience=600

. scripts/xvfb.sh
trap end_jobs EXIT
start_xvfb

fail() {
  echo "valgrind.sh: $*" >&2
  exit 1
}

# The window manager is ready once it has announced itself on the root window.
openbox --sm-disable >/dev/null 2>&1 &
wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "$patience" wm_announced || fail "openbox did not start"

log="$build/valgrind.log"
(cd assets && exec valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --suppressions="$OLDPWD/tests/valgrind.supp" \
  --log-file="$log" "$build/fishtank") &
program=$!

# valgrind runs the program in its own process, so the window carries this pid.
window=$(window_of "$program" "$patience") || fail "the program showed no window; see $log"

caption() { xdotool getwindowname "$window"; }
wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
is_state() { [ "$(wm_state)" = "$1" ]; }
last=""
caption_changes() {
  local now
  now=$(caption)
  [[ "$now" == "FPS = "* && "$now" != "$last" ]]
}
# Waits until the caption shows a rate other than the one last seen.
next_rate() {
  wait_until "$1" caption_changes || return 1
  last=$(caption)
}

for _ in 1 2 3; do
  next_rate "$patience" || fail "no frame rate in the caption (\"$(caption)\"); see $log"
done

xdotool windowminimize "$window"
wait_until "$patience" is_state Iconic || fail "the window was not minimised (state \"$(wm_state)\")"
xdotool windowactivate "$window"
wait_until "$patience" is_state Normal || fail "the window was not restored (state \"$(wm_state)\")"
last=$(caption)
next_rate "$patience" || fail "no frames after the restore (\"$(caption)\")"
echo "Caption after restore: $(caption)"

xdotool windowfocus --sync "$window" key Escape
gone() { ! kill -0 "$program" 2>/dev/null; }
wait_until "$patience" gone || fail "the program did not end on Escape"
status=0
wait "$program" || status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$log" || true
[ "$status" -eq 0 ] || fail "the program under memcheck ended with $status; see $log"
echo "valgrind.sh: clean"
