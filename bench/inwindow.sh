#!/usr/bin/env bash
# In a window under Xvfb: frame rates and the frame's parts, each case run several times
# in turn and the medians compared:
#   fishtank      the real program, in assets/, its "FPS = " caption sampled for ~5 s
#   under Wine    the Windows build, fishtank.exe, the same way, on Wine's Direct3D 8
#                 (scripts/wine-run.sh: a prefix of its own, drawn through Mesa's OpenGL),
#                 as Wine comes and with its command-stream thread off (csmt = 0)
#   present-only  our runtime clearing and presenting a window of the same size, nothing
#                 drawn, each frame another colour than the last, so that each is sent whole
#   headless      the program's frame without a window (fishtank_bench, ours, 10 fish)
#   testsprite2   SDL2's sprite test, software renderer, 10 of our fish blended, 300x300
# then the program on a Wayland desktop beside X11 on one Xvfb (bench/wayland.sh), and
# start-up to the first frame and peak memory of the program and of a bare SDL2 window of
# its size (fishtank_startup), taking turns.
# Usage: bench/inwindow.sh [BUILD_DIR] [RUNS] [WINDOWS_BUILD_DIR]   (BUILD_DIR holds
# fishtank, D3d8.so and the benchmark's programs; default build, 3 runs;
# WINDOWS_BUILD_DIR holds fishtank.exe, default build-windows)
set -eu

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd)
Runs=${2:-3}
Windows=$(cd "${3:-$Root/build-windows}" && pwd)
Seconds=5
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

Sprite=""
for Candidate in /usr/libexec/installed-tests/SDL2/testsprite2 /usr/lib/*/installed-tests/SDL2/testsprite2 \
                 /usr/libexec/installed-tests/SDL2/testsprite; do
    if [ -x "$Candidate" ]; then Sprite=$Candidate; break; fi
done
[ -n "$Sprite" ] || { echo "testsprite2 not found (Debian: libsdl2-tests)" >&2; exit 1; }
for Tool in Xvfb xdotool; do
    command -v "$Tool" >/dev/null || { echo "$Tool not found" >&2; exit 1; }
done
for File in fishtank D3d8.so fishtank_bench fishtank_present_only fishtank_startup fishtank_bare_window; do
    [ -e "$Build/$File" ] || { echo "$Build/$File missing: build it first" >&2; exit 1; }
done
[ -e "$Windows/fishtank.exe" ] || { echo "$Windows/fishtank.exe missing: build it first" >&2; exit 1; }
# Wine's prefix template is made now, not inside a timed run.
"$Root/scripts/wine-run.sh" --prepare

start_xvfb
LoadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
unset SDL_VIDEODRIVER || true

"$Build/fishtank_bench" --write-sprite "$Work/fish.bmp"

median() { sort -n | awk -f "$Root/bench/median.awk"; }

# Processor time a process has used so far, in µs.
Tick=$(getconf CLK_TCK)
cpu_us() { awk -v t="$Tick" '{ printf "%.0f", ($14 + $15) * 1e6 / t }' "/proc/$1/stat"; }
now_us() { echo $(($(date +%s%N) / 1000)); }

# Rate and processor time a frame of the process Pid and of the X server, over Elapsed
# µs from the samples taken at the start: "frames/s µs-client µs-server". On a busy
# machine the rate says how often the processes got a core; the processor time a frame
# says what a frame costs them.
per_frame() { # Rate CpuBefore ServerBefore Since
    awk -v f="$1" -v c0="$2" -v x0="$3" -v t0="$4" -v c1="$(cpu_us "$Pid")" -v x1="$(cpu_us "$xvfb_pid")" \
        -v t1="$(now_us)" 'BEGIN { n = f * (t1 - t0) / 1e6; printf "%s %.1f %.1f\n", f, (c1 - c0) / n, (x1 - x0) / n }'
}

# The program's own meter: the caption it sets every 50 ms, read once a second for
# Seconds. Reading it starts two X clients, which on two cores cost the program about a
# tenth of its rate when done five times a second.
sample_caption() {
    : >"$Work/samples"
    End=$(($(date +%s) + Seconds))
    while [ "$(date +%s)" -lt "$End" ]; do
        Window=$(xdotool search --name '^FPS = ' 2>/dev/null | head -n 1 || true)
        [ -n "$Window" ] && xdotool getwindowname "$Window" 2>/dev/null | sed -n 's/^FPS = *//p' >>"$Work/samples"
        sleep 1
    done
}

caption_shown() { xdotool search --name '^FPS = ' >/dev/null 2>&1; }

stop() {
    kill "$Pid" 2>/dev/null || true
    wait "$Pid" 2>/dev/null || true
}

# After a second's warm-up.
run_fishtank() {
    (cd "$Root/assets" && exec "$Build/fishtank") >"$Work/fishtank.log" 2>&1 &
    Pid=$!
    sleep 1
    Cpu=$(cpu_us "$Pid"); Server=$(cpu_us "$xvfb_pid"); Since=$(now_us)
    sample_caption
    per_frame "$(median <"$Work/samples")" "$Cpu" "$Server" "$Since"
    stop
}

# Runs what wine-run.sh is given; the rate only, as the program is a process of Wine's.
# Wine takes a few seconds to start the program: the second's warm-up begins once the
# caption shows a rate. A run in which it never does gives no figure. Ended,
# wine-run.sh ends the program and the prefix's server.
run_wine() {
    (cd "$Root/assets" && exec "$Root/scripts/wine-run.sh" "$@") >"$Work/wine.log" 2>&1 &
    Pid=$!
    wait_until 60 caption_shown || true
    sleep 1
    sample_caption
    [ -s "$Work/samples" ] && median <"$Work/samples"
    stop
}

run_present_only() {
    "$Build/fishtank_present_only" "$Seconds" >"$Work/present.log" &
    Pid=$!
    sleep 1
    Cpu=$(cpu_us "$Pid"); Server=$(cpu_us "$xvfb_pid"); Since=$(now_us)
    sleep $((Seconds - 2))
    Line=$(per_frame 1 "$Cpu" "$Server" "$Since")
    wait "$Pid"
    # Per frame at the rate the loop reports for its whole run.
    Rate=$(sed -n 's/^FPS = //p' "$Work/present.log")
    echo "$Line" | awk -v f="$Rate" '{ printf "%s %.1f %.1f\n", f, $2 / f, $3 / f }'
}

# The same frame headless, in ns: the benchmark's quick reading of ours against the floor.
run_headless() {
    SDL_VIDEODRIVER=dummy "$Build/fishtank_bench" --against-floor --quick | sed -n 's/.*: ours \([0-9]*\) ns.*/\1/p'
}

# testsprite2 prints its rate over each 5 s from its start and runs until told to quit:
# 7 s give one figure. It reads its sprite relative to its own folder. Started from a
# script, SIGINT would be ignored, hence env --default-signal.
run_testsprite() {
    SpriteFile=$(realpath --relative-to="$(dirname "$Sprite")" "$Work/fish.bmp")
    env --default-signal=INT timeout -k 2 -s INT 7 "$Sprite" --renderer software --geometry 300x300 \
        --blend blend 10 "$SpriteFile" >"$Work/sprite.log" 2>&1 || true
    sed -n 's/.*INFO: \([0-9.]*\) frames per second.*/\1/p' "$Work/sprite.log" | tail -n 1
}

# Wine's own setting, made in the run's prefix just before the program starts.
CsmtOff="reg add HKCU\\Software\\Wine\\Direct3D /v csmt /t REG_DWORD /d 0 /f >nul & Z:${Windows//\//\\}\\fishtank.exe"

: >"$Work/fishtank.all"; : >"$Work/wine.all"; : >"$Work/csmt.all"; : >"$Work/present.all"; : >"$Work/headless.all"
: >"$Work/sprite.all"
for Run in $(seq "$Runs"); do
    run_fishtank >>"$Work/fishtank.all"
    run_wine "$Windows/fishtank.exe" >>"$Work/wine.all"
    run_wine cmd /c "$CsmtOff" >>"$Work/csmt.all"
    run_present_only >>"$Work/present.all"
    run_headless >>"$Work/headless.all"
    run_testsprite >>"$Work/sprite.all"
    echo "run $Run: fishtank $(tail -n 1 "$Work/fishtank.all"), under Wine $(tail -n 1 "$Work/wine.all")" \
         "($(tail -n 1 "$Work/csmt.all") without its command stream)," \
         "present-only $(tail -n 1 "$Work/present.all")" \
         "(frames/s, µs of its own and of the server a frame), headless $(tail -n 1 "$Work/headless.all") ns," \
         "testsprite2 $(tail -n 1 "$Work/sprite.all")" >&2
done

column() { cut -d' ' -f"$2" "$Work/$1.all" | median; }
Fish=$(column fishtank 1); FishCpu=$(column fishtank 2); FishServer=$(column fishtank 3)
Present=$(column present 1); PresentCpu=$(column present 2); PresentServer=$(column present 3)
Wine=$(median <"$Work/wine.all")
Csmt=$(median <"$Work/csmt.all")
Headless=$(median <"$Work/headless.all")
Spr=$(median <"$Work/sprite.all")
echo "### In a window under Xvfb ($Runs runs each, alternated, medians; load before: $LoadBefore)"
echo
echo "| program | frames / s | µs / frame | its processor µs / frame | the X server's µs / frame |"
echo "|---|---:|---:|---:|---:|"
awk -v f="$Fish" -v fc="$FishCpu" -v fx="$FishServer" -v p="$Present" -v pc="$PresentCpu" -v px="$PresentServer" \
    -v w="$Wine" -v c="$Csmt" -v h="$Headless" -v s="$Spr" 'BEGIN {
    printf "| fishtank (10 fish, its caption) | %.0f | %.1f | %.1f | %.1f |\n", f, 1e6 / f, fc, fx
    printf "| fishtank.exe under Wine (its caption) | %.0f | %.1f | | |\n", w, 1e6 / w
    printf "| fishtank.exe under Wine, command-stream thread off (csmt = 0) | %.0f | %.1f | | |\n", c, 1e6 / c
    printf "| present-only loop, our runtime | %.0f | %.1f | %.1f | %.1f |\n", p, 1e6 / p, pc, px
    printf "| the frame headless (fishtank_bench) | %.0f | | %.1f | |\n", 1e9 / h, h / 1e3
    printf "| SDL2 testsprite2, software, 10 blended 128x128 fish | %.0f | %.1f | | |\n", s, 1e6 / s
    printf "\nIn its window the frame takes %.1f µs against %.1f µs for its parts (headless %.1f + present-only %.1f): %.2f of the sum. ", 1e6 / f, h / 1e3 + 1e6 / p, h / 1e3, 1e6 / p, (1e6 / f) / (h / 1e3 + 1e6 / p)
    printf "In processor time, which waiting for a core does not count: %.1f µs a frame against %.1f + %.1f = %.1f, %.2f of the sum. ", fc, h / 1e3, pc, h / 1e3 + pc, fc / (h / 1e3 + pc)
    printf "fishtank / present-only: %.3f; fishtank / testsprite2: %.3f; ", f / p, f / s
    printf "fishtank / under Wine: %.1f (%.1f without its command stream)\n", f / w, f / c
}'
echo
echo "fishtank.exe under Wine, run by run: $(tr '\n' ' ' <"$Work/wine.all")(as Wine comes)," \
     "$(tr '\n' ' ' <"$Work/csmt.all")(command-stream thread off)"
echo
echo "### Against the goals, in a window"
echo
echo "| goal | measured | |"
echo "|---|---|---|"
awk -v f="$Fish" -v fc="$FishCpu" -v h="$Headless" -v w="$Wine" 'BEGIN {
    printf "| in its window, processor time a frame at most the headless frame'"'"'s + 25 µs | %.1f against %.1f + 25 µs | %s |\n", fc, h / 1e3, (fc <= h / 1e3 + 25 ? "met" : "**not met**")
    printf "| frame rate at least 20 × fishtank.exe'"'"'s under Wine, same Xvfb, alternated | %.1f × | %s |\n", f / w, (f / w >= 20 ? "met" : "**not met**")
}'
echo
echo "### On Wayland beside X11 ($Runs runs each, alternated, one line a run)"
echo
echo '```'
"$Root/bench/wayland.sh" "$Build" "$Runs"
echo '```'
echo
echo "### Start-up and memory ($Runs runs each, alternated, medians)"
echo
"$Build/fishtank_startup" "$Runs" 500 "$Root/assets" "$Build/fishtank" "$Work" "$Build/fishtank_bare_window"
