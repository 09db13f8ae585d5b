#!/usr/bin/env bash
# Where the program's frame goes in its window under Xvfb, in processor time: the
# program is run a few seconds and its processor time a frame, and the X server's, taken
# from the kernel's counts, then sampled with perf (with call stacks, the kernel's part
# of a system call counted to the code that made it) to split the program's time by what
# each sample's stack was doing:
#   the toolkit's pass  the message loop's events, caption and the rest of its work
#   drawing             the device's clear, states and draws (the rasterizer)
#   Present             the copy into a shared image (where there is one), comparing
#                       the frame with the image shown, putting the rows that changed
#                       and sending the request, and reading the server's word
#   the program's own   moving the fish, the frame-rate meter
# Usage: bench/breakdown.sh [BUILD_DIR] [SECONDS]   (default build, 4)
set -eu
Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd)
Seconds=${2:-4}
for Tool in Xvfb xdotool perf; do
    command -v "$Tool" >/dev/null || { echo "$Tool not found" >&2; exit 1; }
done
Work=$(mktemp -d)
# shellcheck source=scripts/xvfb.sh
. "$Root/scripts/xvfb.sh"

cleanup() {
    end_jobs
    rm -rf "$Work"
}
# A signal ends the script, which then cleans up on its way out.
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_xvfb
unset SDL_VIDEODRIVER || true

(cd "$Root/assets" && exec "$Build/fishtank") >"$Work/fishtank.log" 2>&1 &
Pid=$!
caption_shown() { xdotool search --name '^FPS = ' >/dev/null 2>&1; }
wait_until 60 caption_shown || { echo "fishtank showed no caption" >&2; exit 1; }
sleep 1

Tick=$(getconf CLK_TCK)
cpu_times() { awk -v t="$Tick" '{ printf "%.0f %.0f", $14 * 1e6 / t, $15 * 1e6 / t }' "/proc/$1/stat"; }
rate() { xdotool search --name '^FPS = ' getwindowname 2>/dev/null | sed -n 's/^FPS = *//p' | head -n 1; }

# Unprofiled: the rate, and processor time a frame of the program (user, system) and of
# the server.
Program0=$(cpu_times "$Pid"); Server0=$(cpu_times "$xvfb_pid"); Start=$(date +%s%N)
: >"$Work/rates"
for _ in $(seq "$Seconds"); do sleep 1; rate >>"$Work/rates"; done
Program1=$(cpu_times "$Pid"); Server1=$(cpu_times "$xvfb_pid"); End=$(date +%s%N)
Rate=$(sort -n "$Work/rates" | awk -f "$Root/bench/median.awk")

# Profiled: shares of the program's time.
perf record -q -e cpu-clock -F 2000 --call-graph dwarf,16384 -p "$Pid" -o "$Work/perf.data" -- \
    sleep "$Seconds" >/dev/null 2>&1
perf script -i "$Work/perf.data" 2>/dev/null | awk '
    function settle() {
        if (n == 0) return
        part = "the program'"'"'s own (fish, meter)"
        if (stack ~ /d3d8::Device::Present/) {
            if (stack ~ /CopyRows|TakeHome|SDL_BlitScaled|SDL_UpperBlit/) part = "Present: copying the frame"
            else if (stack ~ /Release|ReadArrived|XSync|poll/) part = "Present: reading the server'"'"'s word"
            else part = "Present: comparing, putting the image, sending the request"
        } else if (stack ~ /d3d8::|raster::/) part = "drawing (the device, the rasterizer)"
        else if (stack !~ /TfrmD3D::ApplicationEvents1Idle/) part = "the toolkit'"'"'s pass (events, caption)"
        else if (stack ~ /SetCaption|SetWindowText|SDL_SetWindowTitle/) part = "the toolkit'"'"'s pass (events, caption)"
        count[part]++; total++; n = 0; stack = ""
    }
    /^[^ \t]/ { settle(); next }
    /^[ \t]*$/ { settle(); next }
    { n++; stack = stack " " $2 }
    END {
        settle()
        for (p in count) printf "%s\t%.4f\n", p, count[p] / total
    }' >"$Work/shares"

Frames=$(awk -v r="$Rate" -v s="$Start" -v e="$End" 'BEGIN { printf "%.0f", r * (e - s) / 1e9 }')
read -r User0 Kernel0 <<<"$Program0"; read -r User1 Kernel1 <<<"$Program1"
read -r ServerUser0 ServerKernel0 <<<"$Server0"; read -r ServerUser1 ServerKernel1 <<<"$Server1"
echo "### Where the window's frame goes (perf, $Seconds s; load $(cut -d' ' -f1-3 /proc/loadavg))"
echo
echo "The program at $Rate frames a second, in processor time a frame:"
echo
echo "| part | share of the program's time | µs a frame |"
echo "|---|---:|---:|"
sort -t "$(printf '\t')" -k2 -rn "$Work/shares" | awk -F '\t' -v c=$(((User1 + Kernel1) - (User0 + Kernel0))) -v f="$Frames" \
    '{ printf "| %s | %.0f%% | %.1f |\n", $1, $2 * 100, $2 * c / f }'
awk -v u=$((User1 - User0)) -v k=$((Kernel1 - Kernel0)) \
    -v x=$(((ServerUser1 + ServerKernel1) - (ServerUser0 + ServerKernel0))) -v f="$Frames" 'BEGIN {
    printf "| the program, in all | 100%% | %.1f |\n", (u + k) / f
    printf "| of which in the kernel (system calls) | %.0f%% | %.1f |\n", 100 * k / (u + k), k / f
    printf "| the X server (Xvfb) | | %.1f |\n", x / f
}'
