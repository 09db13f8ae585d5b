# shellcheck shell=bash
# Sourced by the scripts that show a program on a private Wayland desktop: weston with
# its X11 backend in a window of a private Xvfb (xvfb.sh), which gives it a seat; the
# headless backend offers none, and SDL 2.26 fails to start its video there. Weston
# draws with pixman, loads no XWayland, and answers weston-screenshooter (--debug).
# Like xvfb.sh it sets no trap: end_jobs ends both servers.
#
#   start_weston          starts Xvfb and weston on it; exports WAYLAND_DISPLAY and
#                         XDG_RUNTIME_DIR (a fresh 0700 folder of its own), keeps
#                         DISPLAY at the Xvfb for xdotool and xwd, and sets
#                         weston_window to weston's window there
#   stop_weston           ends weston and its Xvfb, and removes the folder
#   wayland_env           prints the environment a Wayland client of this weston
#                         needs, as NAME=VALUE words for env (-u DISPLAY among them,
#                         so that the client cannot reach the X server)

# shellcheck source=scripts/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

weston_pid=""
weston_window=""
weston_runtime=""

weston_ready() {
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || return 1
  weston_window=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1)
  [ -n "$weston_window" ]
}

# shellcheck disable=SC2120 # the size is optional
start_weston() {
  local size=${1:-1024x768}
  start_xvfb "${size}x24" || return 1
  weston_runtime=$(mktemp -d "${TMPDIR:-/tmp}/weston.XXXXXX") || { stop_xvfb; return 1; }
  chmod 0700 "$weston_runtime"
  # A black desktop without the panel, so that only the client's pixels are coloured,
  # and no locking of the screen while nobody types.
  cat >"$weston_runtime/weston.ini" <<'EOF'
[core]
xwayland=false
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false
EOF
  export XDG_RUNTIME_DIR=$weston_runtime
  export WAYLAND_DISPLAY=wayland-fishtank
  weston --backend=x11-backend.so --use-pixman --width="${size%x*}" --height="${size#*x}" \
    --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug --config="$weston_runtime/weston.ini" \
    --log="$weston_runtime/weston.log" 2>/dev/null &
  weston_pid=$!
  if ! wait_until 60 weston_ready; then
    echo "weston did not start:" >&2
    cat "$weston_runtime/weston.log" >&2 2>/dev/null || true
    stop_weston
    return 1
  fi
}

stop_weston() {
  [ -z "$weston_pid" ] || end_own "$weston_pid"
  [ -z "$weston_pid" ] || wait "$weston_pid" 2>/dev/null || true
  weston_pid=""
  stop_xvfb
  [ -z "$weston_runtime" ] || rm -rf "$weston_runtime"
  weston_runtime=""
}

wayland_env() {
  echo "-u DISPLAY SDL_VIDEODRIVER=wayland XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
}
