#!/bin/sh
# In a window under Xvfb: frame rates and the frame's parts, each case run several times
# in turn and the medians compared:
#   fishtank      the real program, in assets/, its "FPS = " caption sampled for ~5 s
#   present-only  our runtime clearing and presenting a window of the same size, nothing drawn
#   headless      the program's frame without a window (fishtank_bench, ours, 10 fish)
#   testsprite2   SDL2's sprite test, software renderer, 10 of our fish blended, 300x300
# then start-up to the first frame and peak memory of the program and of a bare SDL2
# window of its size (fishtank_startup), taking turns.
# Usage: bench/inwindow.sh [BUILD_DIR] [RUNS]   (BUILD_DIR holds fishtank, D3d8.so and the
# benchmark's programs; default build-bench, 3 runs)
set -eu

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build-bench}" && pwd)
Runs=${2:-3}
Seconds=5
Work=$(mktemp -d)
XvfbPid=

cleanup() {
    [ -n "$XvfbPid" ] && kill "$XvfbPid" 2>/dev/null || true
    rm -rf "$Work"
}
trap cleanup EXIT INT TERM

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

# A private X server on a display nobody uses: Xvfb picks it and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$Work/display" 2>"$Work/xvfb.log" &
XvfbPid=$!
for _ in $(seq 50); do [ -s "$Work/display" ] && break; sleep 0.1; done
[ -s "$Work/display" ] || { echo "Xvfb did not start" >&2; cat "$Work/xvfb.log" >&2; exit 1; }
LoadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
DISPLAY=:$(cat "$Work/display")
export DISPLAY
unset SDL_VIDEODRIVER || true

"$Build/fishtank_bench" --write-sprite "$Work/fish.bmp"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The program's own meter: the caption it sets every 50 ms, read once a second after a
# second's warm-up. Reading it starts two X clients, which on two cores cost the program
# about a tenth of its rate when done five times a second.
run_fishtank() {
    (cd "$Root/assets" && exec "$Build/fishtank") >"$Work/fishtank.log" 2>&1 &
    Pid=$!
    sleep 1
    : >"$Work/samples"
    End=$(($(date +%s) + Seconds))
    while [ "$(date +%s)" -lt "$End" ]; do
        Window=$(xdotool search --name '^FPS = ' 2>/dev/null | head -n 1 || true)
        [ -n "$Window" ] && xdotool getwindowname "$Window" 2>/dev/null | sed -n 's/^FPS = *//p' >>"$Work/samples"
        sleep 1
    done
    kill "$Pid" 2>/dev/null || true
    wait "$Pid" 2>/dev/null || true
    median <"$Work/samples"
}

run_present_only() {
    "$Build/fishtank_present_only" "$Seconds" | sed -n 's/^FPS = //p'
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

: >"$Work/fishtank.all"; : >"$Work/present.all"; : >"$Work/headless.all"; : >"$Work/sprite.all"
for Run in $(seq "$Runs"); do
    run_fishtank >>"$Work/fishtank.all"
    run_present_only >>"$Work/present.all"
    run_headless >>"$Work/headless.all"
    run_testsprite >>"$Work/sprite.all"
    echo "run $Run: fishtank $(tail -n 1 "$Work/fishtank.all"), present-only $(tail -n 1 "$Work/present.all")," \
         "headless $(tail -n 1 "$Work/headless.all") ns, testsprite2 $(tail -n 1 "$Work/sprite.all")" >&2
done

Fish=$(median <"$Work/fishtank.all")
Present=$(median <"$Work/present.all")
Headless=$(median <"$Work/headless.all")
Spr=$(median <"$Work/sprite.all")
echo "### In a window under Xvfb ($Runs runs each, alternated, medians; load before: $LoadBefore)"
echo
echo "| program | frames / s | µs / frame |"
echo "|---|---:|---:|"
awk -v f="$Fish" -v p="$Present" -v h="$Headless" -v s="$Spr" 'BEGIN {
    printf "| fishtank (10 fish, its caption) | %.0f | %.1f |\n", f, 1e6 / f
    printf "| present-only loop, our runtime | %.0f | %.1f |\n", p, 1e6 / p
    printf "| the frame headless (fishtank_bench) | %.0f | %.1f |\n", 1e9 / h, h / 1e3
    printf "| SDL2 testsprite2, software, 10 blended 128x128 fish | %.0f | %.1f |\n", s, 1e6 / s
    printf "\nIn its window the frame takes %.1f µs against %.1f µs for its parts (headless %.1f + present-only %.1f): %.2f of the sum. ", 1e6 / f, h / 1e3 + 1e6 / p, h / 1e3, 1e6 / p, (1e6 / f) / (h / 1e3 + 1e6 / p)
    printf "fishtank / present-only: %.3f; fishtank / testsprite2: %.3f\n", f / p, f / s
}'
echo
echo "### Start-up and memory ($Runs runs each, alternated, medians)"
echo
"$Build/fishtank_startup" "$Runs" 500 "$Root/assets" "$Build/fishtank" "$Work" "$Build/fishtank_bare_window"
