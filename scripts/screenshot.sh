#!/usr/bin/env bash
# Runs the built program on a private virtual X server and saves a picture of its
# window once it has drawn for a few seconds: scripts/screenshot.sh OUTPUT.png [SECONDS]
# The program is taken from build-release/ (scripts/run.sh builds it there), or from the
# folder FISHTANK_BUILD_DIR names; a folder that holds fishtank.exe (the Windows build)
# has it run under Wine.
#   scripts/screenshot.sh --wayland OUTPUT.png [SECONDS]
# shows it on a private Wayland desktop without X instead (scripts/weston.sh), and saves
# its client area as weston shows it, with the last caption weston heard.
#   scripts/screenshot.sh --wayland --box OUTPUT.png
# saves there the first box of the program run without its runtime library ("InitD3D").
set -euo pipefail
cd "$(dirname "$0")/.."
wayland=0
box=0
[ "${1:-}" != --wayland ] || { wayland=1; shift; }
[ "$wayland" = 0 ] || [ "${1:-}" != --box ] || { box=1; shift; }
out=$(realpath -m "${1:?usage: scripts/screenshot.sh [--wayland [--box]] OUTPUT.png [SECONDS]}")
seconds=${2:-3}
build=$(realpath "${FISHTANK_BUILD_DIR:-build-release}")

tools=(Xvfb xdotool xwd convert)
[ "$wayland" = 0 ] || tools+=(weston weston-debug)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (scripts/install-deps.sh --tests installs it)" >&2; exit 1; }
done
# Weston's desktop is black and puts no frame round the window: the window is where
# the cyan is, once it has the program's client size. Each look is kept in $shot.
area=""
shot=""
wayland_window_shown() {
  xwd -silent -id "$weston_window" | convert xwd:- "$shot"
  area=$(convert "$shot" -fill black +opaque '#00ffff' -format '%@' info: 2>/dev/null)
  [[ "$area" == 308x327+* ]]
}
# A box is drawn in white and light grey on weston's black desktop; it is where those
# are once weston has heard its caption and two looks running agree. The pointer waits
# in the bottom right corner, whose last 16 rows and columns, where weston draws the
# pointer, are not looked at.
box_area=""
wayland_box_shown() {
  local before=$box_area
  grep -a -q 'set_title("InitD3D")' "$XDG_RUNTIME_DIR/protocol.txt" || return 1
  xwd -silent -id "$weston_window" | convert xwd:- -crop 1008x752+0+0 +repage "$shot"
  box_area=$(convert "$shot" -fuzz 6% -fill black +opaque '#ffffff' -format '%@' info: 2>/dev/null)
  [[ "$box_area" != 0x0* && "$box_area" == "$before" ]]
}
if [ "$box" = 1 ]; then
  [ -x "$build/fishtank" ] || { echo "screenshot.sh: $build/fishtank is not built yet" >&2; exit 1; }
  . scripts/weston.sh
  trap 'end_jobs; rm -rf "${alone:-}" "${shot:-}"' EXIT
  start_weston
  # The program alone in a folder: the runtime library is looked for beside it only.
  alone=$(mktemp -d)
  cp "$build/fishtank" "$alone/"
  weston-debug --output "$XDG_RUNTIME_DIR/protocol.txt" proto &
  xdotool mousemove 1023 767
  # shellcheck disable=SC2046 # one word per variable
  (cd assets && exec env $(wayland_env) "$alone/fishtank") &
  program=$!
  shot=$(mktemp --suffix=.png)
  wait_until 60 wayland_box_shown || { echo "screenshot.sh: no box came up" >&2; exit 1; }
  convert "$shot" -crop "$box_area" +repage "$out"
  echo "Saved $out (InitD3D)"
  kill -TERM "$program"
  wait "$program"
  exit
fi
if [ "$wayland" = 1 ]; then
  [ -x "$build/fishtank" ] || { echo "screenshot.sh: $build/fishtank is not built yet" >&2; exit 1; }
  . scripts/weston.sh
  trap end_jobs EXIT
  start_weston
  # shellcheck disable=SC2046 # one word per variable
  (cd assets && exec env $(wayland_env) "$build/fishtank") &
  program=$!
  shot=$(mktemp --suffix=.png)
  wait_until 60 wayland_window_shown || { rm -f "$shot"; echo "screenshot.sh: no window came up" >&2; exit 1; }
  sleep "$seconds"
  timeout 2 weston-debug --output "$XDG_RUNTIME_DIR/protocol.txt" proto || true
  xwd -silent -id "$weston_window" | convert xwd:- -crop "$area" +repage "$out"
  rm -f "$shot"
  caption=$(grep -a -o 'set_title("[^"]*")' "$XDG_RUNTIME_DIR/protocol.txt" | tail -n 1 | sed 's/^set_title("//; s/")$//')
  echo "Saved $out ($caption)"
  xdotool key Escape
  wait "$program"
  exit
fi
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
