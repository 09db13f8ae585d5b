#!/bin/sh
# Instructions per frame (callgrind), which no other work on the machine changes: each
# renderer draws N and 2N frames of one school and target, and the difference over N is
# one frame without the start-up. Ours is counted with the span writer the runtime chose
# under valgrind, whose timing says little there, so the frame is also counted straight
# through the rasterizer with each writer valgrind runs (it has no AVX-512).
# Usage: bench/instructions.sh [BUILD_DIR] [FISH] [WxH]   (default build, 10, 308x327)
set -eu
Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd)
Fish=${2:-10}
Size=${3:-308x327}
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
Work=$(mktemp -d)
# A signal ends the script, which then cleans up on its way out.
trap 'rm -rf "$Work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
Frames=$((2000 / Fish + 20))

count() { # renderer frames -> instructions
    SDL_VIDEODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$Work/out" \
        "$Build/fishtank_bench" --profile "$1" "$2" --fish "$Fish" --size "$Size" >"$Work/said" 2>/dev/null </dev/null
    sed -n 's/^summary: //p' "$Work/out"
}

row() { # label renderer
    One=$(count "$2" "$Frames")
    Two=$(count "$2" $((2 * Frames)))
    echo "| $1 | $(( (Two - One) / Frames )) |"
}

echo "| renderer | instructions / frame ($Fish fish, $Size) |"
echo "|---|---:|"
row ours ours
echo "| (ours drew with $(sed -n "s/^the runtime's span writer: //p" "$Work/said")) | |"
row floor floor
row pixman pixman
valgrind --tool=none -q "$Build/fishtank_bench" --list-writers >"$Work/writers" </dev/null
while IFS= read -r Writer; do
    row "the rasterizer alone, $Writer writer" "$Writer"
done <"$Work/writers"
