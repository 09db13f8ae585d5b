#!/usr/bin/env bash
# scripts/wine-run.sh as its callers meet it: the exit code of the program it ran, and
# nothing left behind, however it ends.
#
#   tests/scripts/wine-run-test.sh CASE
#
#   signals            sent SIGTERM before each step of a run (the template made), in
#                      turn, it ends what it started, removes what it made, and sends
#                      no signal to any process it did not start
#   template-signals   the same before each step up to the template's making
#   cross-device       its temporary folder on another file system than the template
#   no-home            with neither HOME nor XDG_CACHE_HOME set
#
# Each case works in a folder of its own, removed when it passes. The signal cases
# run the script as the child of the first process of a process namespace of their
# own (unshare, as root or where user namespaces are allowed): a signal sent to
# process 1 reaches that process, which says so, and every process the script leaves
# behind is seen there. Without namespaces they are skipped (exit code 77).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
wine_run="$here/../../scripts/wine-run.sh"
# What the runs run: Wine's own command interpreter, ending with a code of its choosing.
program=(cmd /c exit 3)
expected=3

# Inside the namespace: runs the script with a signal before step AT, waits for it,
# and reports its exit code and whatever is left running.
if [ "${1:-}" = --inside ]; then
  at=$2 report=$3
  shift 3
  trap 'echo "process 1 received a signal" >>"$report"' TERM INT HUP
  BASH_ENV="$here/signal-at-step.sh" FISHTANK_SIGNAL_AT=$at "$@" >"$report.output" 2>&1 &
  script=$!
  status=""
  until [ -n "$status" ]; do
    code=0
    wait "$script" || code=$?
    kill -0 "$script" 2>/dev/null || status=$code
  done
  echo "status $status" >>"$report"
  # Processes of this namespace other than this one, zombies aside.
  others() {
    local dir pid state left=""
    for dir in /proc/[0-9]*; do
      pid=${dir#/proc/}
      if [ "$pid" = 1 ] || [ "$pid" = "$BASHPID" ]; then continue; fi
      state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "$dir/status" 2>/dev/null) || continue
      if [ -z "$state" ] || [ "$state" = Z ]; then continue; fi
      left+="$pid $({ tr '\0' ' ' <"$dir/cmdline"; } 2>/dev/null) "
    done
    echo "$left"
  }
  # A server told to end may take a moment to go; the bound only stops a wait for one
  # that never does.
  for _ in $(seq 300); do
    [ -n "$(others)" ] || exit 0
    sleep 0.1
  done
  echo "left running: $(others)" >>"$report"
  exit 0
fi

case "${1:-}" in
  signals | template-signals | cross-device | no-home) ;;
  *) echo "usage: $0 signals | template-signals | cross-device | no-home" >&2; exit 2 ;;
esac

# Ended by a signal (ctest's when its run is stopped), it removes its folders too:
# bash runs the EXIT trap only on a signal that is trapped.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
  trap 'echo "kept $work" >&2' EXIT
}

# Whatever the script made in its temporary folder must be gone.
expect_empty() {
  local left
  left=$(find "$1" -mindepth 1 -maxdepth 3 2>/dev/null | head -n 5 || true)
  [ -z "$left" ] || fail "$2: left in $1: $left"
}

signals() {
  local cache=$1 until=$2 at report status template
  template="$cache/fishtank/wine-prefix-$(/usr/lib/wine/wine64 --version)"
  mkdir -p "$work/tmp"
  report="$work/report"
  unshare --pid --fork --mount-proc true 2>/dev/null || { echo "no process namespaces here: skipped"; exit 77; }
  for ((at = 1; ; at++)); do
    : >"$report"
    env XDG_CACHE_HOME="$cache" TMPDIR="$work/tmp" \
      unshare --pid --fork --mount-proc "$BASH" "$0" --inside "$at" "$report" "$wine_run" --xvfb "${program[@]}"
    status=$(sed -n 's/^status //p' "$report")
    grep -v '^status ' "$report" | sed "s/^/signal before step $at: /" >&2 || true
    grep -qv '^status ' "$report" && failed=1
    expect_empty "$work/tmp" "signal before step $at"
    # The scratch folder of a template that was not finished.
    left=$(compgen -G "$template.??????" || true)
    [ -z "$left" ] || fail "signal before step $at: left $left"
    [ "$failed" = 0 ] || return
    # The steps that follow the template's making are those of the signals case.
    if [ "$until" = template ] && [ -d "$template" ]; then
      echo "ended at each of $at steps up to the template's making"
      return
    fi
    case "$status" in
      143) ;;
      "$expected") echo "ended at each of $((at - 1)) steps, then ran to its end"; return ;;
      *) fail "signal before step $at: exit code $status; it said: $(tail -n 5 "$report.output")"; return ;;
    esac
  done
}

case "$1" in
  signals)
    "$wine_run" --prepare
    signals "${XDG_CACHE_HOME:-$HOME/.cache}" end
    ;;
  template-signals)
    signals "$work/cache" template
    ;;
  cross-device)
    # A tmpfs beside the cache, as /tmp often is.
    "$wine_run" --prepare
    cache="${XDG_CACHE_HOME:-$HOME/.cache}"
    tmp=$(mktemp -d /dev/shm/fishtank-test.XXXXXX) || { echo "no /dev/shm here: skipped"; exit 77; }
    trap 'rm -rf "$work" "$tmp"' EXIT
    if [ "$(stat -c %d "$tmp")" = "$(stat -c %d "$cache")" ]; then
      echo "/dev/shm is on the cache's file system here: skipped"
      exit 77
    fi
    status=0
    TMPDIR="$tmp" "$wine_run" "${program[@]}" >"$work/output" 2>&1 || status=$?
    [ "$status" = "$expected" ] || fail "exit code $status; it said: $(head -n 3 "$work/output")"
    expect_empty "$tmp" "across file systems"
    ;;
  no-home)
    # The template is then made for the run alone, in its temporary folder, and goes
    # with it: nothing reaches a folder anyone could have laid out beforehand.
    mkdir "$work/tmp"
    shared=/tmp/.cache/fishtank
    [ ! -e "$shared" ] || shared=""
    status=0
    env -u HOME -u XDG_CACHE_HOME TMPDIR="$work/tmp" "$wine_run" "${program[@]}" >"$work/output" 2>&1 || status=$?
    [ "$status" = "$expected" ] || fail "exit code $status; it said: $(head -n 3 "$work/output")"
    expect_empty "$work/tmp" "without a home"
    [ -z "$shared" ] || [ ! -e "$shared" ] || fail "the template went to $shared"
    ;;
esac
exit "$failed"
