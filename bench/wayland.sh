#!/usr/bin/env bash
# The program's rate and processor time a frame on a Wayland desktop (weston, pixman,
# its X11 backend on a private Xvfb: scripts/weston.sh) beside X11 on the same Xvfb,
# the two taking turns, one line a run:
#   KIND  RATE fps  client µs/frame  servers µs/frame  (samples)
# The rate is the median of the program's own meter, its "FPS = " caption: on Wayland
# as weston hears it (weston-debug's stream of the protocol, which carries each
# caption the program sets, 20 a second), on X11 read once a second with xdotool (two X
# clients a sample). Processor time a frame: the program's, and its servers' (weston
# and Xvfb on Wayland, Xvfb on X11), over the same seconds.
# usage: bench/wayland.sh [BUILD_DIR] [RUNS]   (default build, 3 runs)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
runs=${2:-3}
seconds=5
for tool in Xvfb xdotool weston weston-debug; do
  command -v "$tool" >/dev/null || { echo "$tool not found (scripts/install-deps.sh --tests)" >&2; exit 1; }
done
[ -x "$build/fishtank" ] || { echo "$build/fishtank missing: build it first" >&2; exit 1; }
# shellcheck source=scripts/weston.sh
. "$root/scripts/weston.sh"
samples=$(mktemp)
trap 'end_jobs; rm -f "$samples" "$samples.log"' EXIT
start_weston 2>/dev/null

tick=$(getconf CLK_TCK)
# Processor time the given processes have used so far, in µs.
cpu_us() {
  local sum=0 pid
  for pid in "$@"; do
    sum=$((sum + $(awk -v t="$tick" '{ printf "%.0f", ($14 + $15) * 1e6 / t }' "/proc/$pid/stat")))
  done
  echo "$sum"
}
now_us() { echo $(($(date +%s%N) / 1000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local kind=$1 pid c0 s0 t0 end window
  local servers=("$xvfb_pid")
  if [ "$kind" = wayland ]; then
    # shellcheck disable=SC2046 # one word per variable
    (cd "$root/assets" && exec env $(wayland_env) "$build/fishtank") 2>/dev/null &
    servers+=("$weston_pid")
  else
    (cd "$root/assets" && exec env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$build/fishtank") 2>/dev/null &
  fi
  pid=$!
  # A second and a half's warm-up.
  sleep 1.5
  c0=$(cpu_us "$pid")
  s0=$(cpu_us "${servers[@]}")
  t0=$(now_us)
  : >"$samples"
  if [ "$kind" = wayland ]; then
    rm -f "$samples.log"
    timeout "$seconds" weston-debug --output "$samples.log" proto || true
    grep -a -o 'set_title("FPS = *[0-9.]*")' "$samples.log" | tr -dc '0-9.\n' >"$samples"
  else
    end=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$end" ]; do
      window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
      [ -z "$window" ] || xdotool getwindowname "$window" | sed -n 's/^FPS = *//p' >>"$samples"
      sleep 1
    done
  fi
  awk -v f="$(median <"$samples")" -v c0="$c0" -v c1="$(cpu_us "$pid")" -v s0="$s0" \
      -v s1="$(cpu_us "${servers[@]}")" -v t0="$t0" -v t1="$(now_us)" -v k="$kind" -v n="$(wc -l <"$samples")" \
      'BEGIN { fr = f * (t1 - t0) / 1e6; printf "%-8s %9.1f fps  client %6.1f us/frame  servers %6.1f us/frame  (%d samples)\n", k, f, (c1 - c0) / fr, (s1 - s0) / fr, n }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  measure wayland
  measure x11
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
