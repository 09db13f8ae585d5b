# shellcheck shell=bash
# Sourced by the scripts that show a program on a private virtual X server. It sets
# no trap: the script that sources it ends what it started in its own clean-up.
#
#   start_xvfb [SCREEN]   starts Xvfb on a display nobody uses (1024x768x24 unless
#                         SCREEN says otherwise) and exports DISPLAY
#   stop_xvfb             ends that server, if it still runs
#   end_jobs              ends every process this shell started that still runs, and
#                         waits for them
#   window_of PID SECONDS prints the visible window of process PID or of a process it
#                         started (Wine's, under wine-run.sh), once there is one
#   wait_until SECONDS COMMAND...
#                         runs COMMAND every tenth of a second until it succeeds; fails
#                         if it has not within SECONDS, which only bound a wait for
#                         something that never comes

xvfb_pid=""

# Kills the given processes, but only those that are jobs of this shell and still run:
# a process id kept from earlier may since have gone to another process.
end_own() {
  local pid own
  own=" $(jobs -pr | tr '\n' ' ') "
  for pid in "$@"; do
    if [[ "$own" == *" $pid "* ]]; then
      kill "$pid" 2>/dev/null || true
    fi
  done
}

end_jobs() {
  # shellcheck disable=SC2046 # one word per process id
  end_own $(jobs -pr)
  wait 2>/dev/null || true
  xvfb_pid=""
}

# shellcheck disable=SC2120 # the screen is optional
start_xvfb() {
  local display="" from
  # Xvfb picks a free display itself and writes its number to its standard output: a
  # pipe to this shell, which leaves no file behind.
  coproc XVFB_SERVER { exec Xvfb -displayfd 1 -screen 0 "${1:-1024x768x24}" -nolisten tcp 2>/dev/null; }
  xvfb_pid=$XVFB_SERVER_PID
  from=${XVFB_SERVER[0]:-}
  [ -z "$from" ] || read -r -t 60 display <&"$from" || true
  if [ -z "$display" ]; then
    stop_xvfb
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$display"
}

stop_xvfb() {
  [ -z "$xvfb_pid" ] || end_own "$xvfb_pid"
  [ -z "$xvfb_pid" ] || wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

# Whether process $1 is process $2 or descends from it.
descends() {
  local pid=$1 stat
  while [ "$pid" -gt 1 ]; do
    [ "$pid" != "$2" ] || return 0
    { stat=$(<"/proc/$pid/stat"); } 2>/dev/null || return 1
    # The parent follows the state, after the command's name, which may hold anything.
    read -r _ pid _ <<<"${stat##*) }"
  done
  return 1
}

found_window=""
window_found() {
  local owner
  for found_window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    owner=$(xdotool getwindowpid "$found_window" 2>/dev/null) || continue
    descends "$owner" "$1" && return 0
  done
  return 1
}

window_of() {
  wait_until "$2" window_found "$1" && echo "$found_window"
}

wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
