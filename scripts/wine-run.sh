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
# A caller that sets WINEPREFIX chooses where the prefix is made; when a run of this
# script has already made it there, the program joins that run's prefix and server
# instead, and leaves both to it (a test looking into the windows of the program it
# started does so).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

xvfb=0
prepare=0
case "${1:-}" in
  --xvfb) xvfb=1; shift ;;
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

# The template: made once, in a scratch folder renamed into place when complete, so
# that a run never sees half of one; runs at the same time wait for each other here.
template="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/fishtank/wine-prefix-$("$wine" --version)"
mkdir -p "$(dirname "$template")"
exec 9>"$template.lock"
flock 9
if [ ! -d "$template" ]; then
  scratch=$(mktemp -d "$template.XXXXXX")
  (
    export WINEPREFIX="$scratch"
    unset DISPLAY
    "$wine" wineboot --init >/dev/null 2>&1
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    # The registry reaches its files only when the server ends.
    "$wineserver" --wait
  )
  mv "$scratch" "$template"
fi
flock -u 9
exec 9>&-
[ "$prepare" = 0 ] || exit 0

if [ -n "${WINEPREFIX:-}" ] && [ -e "$WINEPREFIX" ]; then
  [ "$xvfb" = 0 ] || { echo "$0: --xvfb does not go with joining a prefix" >&2; exit 2; }
  exec "$wine" "$@"
fi

# The copy shares the libraries of the template, which Wine only reads, and has its
# own registry and settings, which it writes.
if [ -n "${WINEPREFIX:-}" ]; then
  prefix="$WINEPREFIX"
  mkdir "$prefix"
else
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/fishtank-wine.XXXXXX")
fi
cleanup() {
  WINEPREFIX="$prefix" "$wineserver" --kill 2>/dev/null || true
  rm -rf "$prefix"
  [ "$xvfb" = 0 ] || stop_xvfb
}
trap cleanup EXIT
cp -al "$template/." "$prefix/"
(cd "$template" && find . -type f \( -name '*.reg' -o -name '*.ini' \) -print0) |
  while IFS= read -r -d '' file; do
    cp --remove-destination "$template/$file" "$prefix/$file"
  done

if [ "$xvfb" = 1 ]; then
  . "$here/xvfb.sh"
  start_xvfb
  # start_xvfb ends the server when the script exits; the prefix must go too.
  trap cleanup EXIT
fi

# In the background, so that a signal to end this script is acted on at once.
status=0
WINEPREFIX="$prefix" "$wine" "$@" &
program=$!
trap 'kill "$program" 2>/dev/null || true; exit 143' TERM INT
wait "$program" || status=$?
program=""
exit "$status"
