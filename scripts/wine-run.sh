#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, which nothing else uses:
#
#   scripts/wine-run.sh [--xvfb] PROGRAM.exe [ARGUMENT...]
#   scripts/wine-run.sh --prepare
#
# The prefix is a copy of a template prepared once per Wine version (quietly: no
# Mono or Gecko installer is asked for, no messages; Wine draws the window frames
# itself, as Windows does, rather than leaving them to the X window manager). The
# program runs on the display in DISPLAY, or with --xvfb on a private virtual X
# server. When it ends, that prefix's wineserver is ended and the prefix removed, and
# the script exits with the program's exit code. WINEDLLOVERRIDES given by the caller
# come on top of the prefix's own. CTest runs the Windows tests through this script.
# --prepare only makes the template, where it is missing, and runs nothing: a caller
# that times what the program does takes the template's making out of its time so.
#
# The template is kept in XDG_CACHE_HOME, or HOME's .cache; with neither set there is
# no folder of the user's own to keep it in, and it is made for the one run.
#
# A caller that sets WINEPREFIX chooses where the prefix is made; when a run of this
# script has already made it there, the program joins that run's prefix and server
# instead, and leaves both to it (a test looking into the windows of the program it
# started does so).
#
# Ended by SIGTERM, SIGINT or SIGHUP at any point, it ends what it started (the
# program, the prefix's server, the X server) and removes what it made, and touches
# nothing else.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=scripts/xvfb.sh
. "$here/xvfb.sh"

on_xvfb=0
prepare=0
case "${1:-}" in
  --xvfb) on_xvfb=1; shift ;;
  --prepare) prepare=1; shift ;;
esac
if [ "$prepare" = 0 ] && [ $# -lt 1 ]; then
  echo "usage: $0 [--xvfb] PROGRAM.exe [ARGUMENT...] | $0 --prepare" >&2
  exit 2
fi

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all
# Nothing run in a prefix adds to the user's desktop menus, as Wine's menu builder would
# for an installer's shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# Wine keeps its server's socket in a folder it makes in the temporary folder and
# never removes. Each prefix has a temporary folder of its own inside it, which goes
# with the prefix, and where a run joining the prefix finds the server.
if [ "$prepare" = 0 ] && [ -n "${WINEPREFIX:-}" ] && [ -e "$WINEPREFIX" ]; then
  [ "$on_xvfb" = 0 ] || { echo "$0: --xvfb does not go with joining a prefix" >&2; exit 2; }
  exec env TMPDIR="$WINEPREFIX/.tmp" "$wine" "$@"
fi

# A Wine process that was still starting when the server ended, or whose parent was
# ended, outlives both, parted from this script. Every process of this run's carries
# the run's own mark in its environment (run_in), which nothing else has, and is ended
# by it.
run_mark="FISHTANK_WINE_RUN=$$.$SRANDOM$SRANDOM"
# shellcheck disable=SC2317 # run by cleanup
end_strays() {
  local round strays
  for round in 1 2 3 4 5 6 7 8 9 10; do
    strays=$(grep -lzxF "$run_mark" /proc/[0-9]*/environ 2>/dev/null | sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p')
    [ -n "$strays" ] || return 0
    # shellcheck disable=SC2086 # one word per process id
    kill -KILL $strays 2>/dev/null
    [ "$round" = 10 ] || sleep 0.1
  done
}

# What this run made, removed when it ends: prefixes (their servers ended first) and
# other folders. Each is listed by the command that makes it, so that no signal falls
# between the two. The processes it started are its jobs, or carry its mark (the
# prefixes' servers, which leave the script's jobs as they start). A signal that comes
# while the clean-up runs starts it afresh, and it finishes before the script ends.
prefixes=()
folders=()
# shellcheck disable=SC2317 # run by the traps
cleanup() {
  trap '' INT TERM HUP
  set +e
  local prefix
  # Wine's processes first, so that none of them sees its X server go.
  for prefix in "${prefixes[@]}"; do
    [ ! -d "$prefix" ] || env WINEPREFIX="$prefix" TMPDIR="$prefix/.tmp" "$wineserver" --kill 2>/dev/null
  done
  end_jobs
  end_strays
  rm -rf "${prefixes[@]}" "${folders[@]}"
  prefixes=()
  folders=()
}
# shellcheck disable=SC2317 # run by the traps
ended_by() {
  cleanup
  exit "$1"
}
trap cleanup EXIT
trap 'ended_by 129' HUP
trap 'ended_by 130' INT
trap 'ended_by 143' TERM

# Runs a command in the background and waits for it, so that a signal is acted on at
# once rather than when the command ends, and the command is ended with the script.
run() {
  "$@" &
  wait "$!"
}

# Runs a command of Wine's in the prefix PREFIX, as run does.
run_in() {
  local prefix=$1
  shift
  run env WINEPREFIX="$prefix" TMPDIR="$prefix/.tmp" "$run_mark" "$@"
}

# Starts the server of the prefix PREFIX and returns when it answers; Wine's programs
# then use it rather than starting one of their own, which would live on beyond the
# script when it ended before they could connect. Without --foreground, wineserver
# returns once its socket is bound, and nothing else of Wine's may run in the prefix
# before then: any of them, a mere probe too, that finds no server folder for the
# prefix makes one, and one made beside the server's leaves the server out of reach.
# The server carries the run's mark, which ends it with the script at whatever moment
# that comes, and ends itself a few seconds after its last program.
start_server() {
  local prefix=$1
  run_in "$prefix" "$wineserver" || { echo "$0: the Wine server of $prefix did not start" >&2; return 1; }
}

# The template: made once, in a scratch folder renamed into place when complete, so
# that a run never sees half of one; runs at the same time wait for each other here.
if [ -n "${XDG_CACHE_HOME:-}" ]; then
  cache=$XDG_CACHE_HOME
elif [ -n "${HOME:-}" ]; then
  cache=$HOME/.cache
else
  folders+=("$(mktemp -d)")
  cache=${folders[-1]}
fi
template="$cache/fishtank/wine-prefix-$("$wine" --version)"
mkdir -p "$(dirname "$template")"
exec 9>"$template.lock"
run flock 9
if [ ! -d "$template" ]; then
  prefixes+=("$(mktemp -d "$template.XXXXXX")")
  scratch=${prefixes[-1]}
  mkdir "$scratch/.tmp"
  start_server "$scratch"
  run_in "$scratch" env -u DISPLAY "$wine" wineboot --init >/dev/null 2>&1
  run_in "$scratch" "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
  # The registry reaches its files only when the server ends.
  run_in "$scratch" "$wineserver" --wait
  rm -rf "$scratch/.tmp"
  mv "$scratch" "$template"
fi
flock -u 9
exec 9>&-
[ "$prepare" = 0 ] || exit 0

if [ -n "${WINEPREFIX:-}" ]; then
  prefixes+=("$WINEPREFIX")
  mkdir "$WINEPREFIX" || { prefixes=(); exit 1; }
else
  prefixes+=("$(mktemp -d "${TMPDIR:-/tmp}/fishtank-wine.XXXXXX")")
fi
prefix=${prefixes[-1]}

# The copy shares the libraries of the template, which Wine only reads, and has its
# own registry and settings, which it writes. Where the two are on different file
# systems, it is a copy of everything.
if ln "$template/system.reg" "$prefix/.link" 2>/dev/null; then
  rm "$prefix/.link"
  run cp -al "$template/." "$prefix/"
  (cd "$template" && find . -type f \( -name '*.reg' -o -name '*.ini' \) -print0) |
    while IFS= read -r -d '' file; do
      cp --remove-destination "$template/$file" "$prefix/$file"
    done
else
  run cp -a "$template/." "$prefix/"
fi
mkdir "$prefix/.tmp"

[ "$on_xvfb" = 0 ] || start_xvfb
start_server "$prefix"

status=0
run_in "$prefix" "$wine" "$@" || status=$?
exit "$status"
