# Sourced by the scripts that show the program on a private virtual X server.
# start_xvfb starts Xvfb on a display nobody uses, exports DISPLAY, and ends the
# server, and whatever was recorded in $program and $wm, when the script exits.

program=""
wm=""

stop_xvfb() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
}

start_xvfb() {
  local fifo display
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # Xvfb picks a free display itself and writes its number to descriptor 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
  xvfb=$!
  trap stop_xvfb EXIT
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
}
