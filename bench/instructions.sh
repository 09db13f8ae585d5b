#!/bin/sh
# Instructions per frame (callgrind), which no other work on the machine changes: each
# renderer draws N and 2N frames of one school and target, and the difference over N is
# one frame without the start-up.
# Usage: bench/instructions.sh [BUILD_DIR] [FISH] [WxH]   (default build-bench, 10, 308x327)
set -eu
Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build-bench}" && pwd)
Fish=${2:-10}
Size=${3:-308x327}
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT INT TERM
Frames=$((2000 / Fish + 20))

count() { # renderer frames -> instructions
    SDL_VIDEODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$Work/out" \
        "$Build/fishtank_bench" --profile "$1" "$2" --fish "$Fish" --size "$Size" >/dev/null 2>&1
    sed -n 's/^summary: //p' "$Work/out"
}

echo "| renderer | instructions / frame ($Fish fish, $Size) |"
echo "|---|---:|"
for Renderer in ours floor pixman; do
    One=$(count "$Renderer" "$Frames")
    Two=$(count "$Renderer" $((2 * Frames)))
    echo "| $Renderer | $(( (Two - One) / Frames )) |"
done
