#!/bin/sh
# Every table of the benchmark from one command. Builds the benchmark's programs with the
# default preset (RelWithDebInfo, in build/) and fishtank.exe with the windows preset (in
# build-windows/), then runs fishtank_bench (the headless frame, its floor, every span
# writer and the runtime's choice, the scaling table, allocations; writes
# results/latest.md, scaling.dat and scaling.png), inwindow.sh (the window, the frame's
# parts, under Wine, start-up and memory; writes results/inwindow.md), breakdown.sh
# (where the window's frame goes; writes results/breakdown.md) and, where valgrind is,
# instructions.sh (instructions a frame; writes results/instructions.md); last, the
# goals against what was measured (results/goals.md). The machine's load is printed
# before and after: the timed figures mean most when it is low.
# Usage: bench/run.sh [RUNS]   (default 5 runs in the window)
set -eu
Root=$(cd "$(dirname "$0")/.." && pwd)
Runs=${1:-5}
Results=$Root/bench/results
Jobs=$(nproc)

cd "$Root"
cmake --preset default >/dev/null
cmake --build --preset default -j"$Jobs" --target fishtank D3d8 fishtank_bench fishtank_present_only \
    fishtank_startup fishtank_bare_window >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$Jobs" --target fishtank >/dev/null
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
build/fishtank_bench
bench/inwindow.sh build "$Runs" build-windows | tee "$Results/inwindow.md"
bench/breakdown.sh build | tee "$Results/breakdown.md"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
# Instructions, last: they do not depend on the load.
if command -v valgrind >/dev/null; then
    bench/instructions.sh build | tee "$Results/instructions.md"
fi
# The goals each part measured, in one table.
{
    echo "### Against the goals"
    echo
    echo "| goal | measured | |"
    echo "|---|---|---|"
    cat "$Results/latest.md" "$Results/inwindow.md" |
        awk '/^### Against the goals/ { on = 1; rows = 0; next } on && /^$/ && rows { on = 0 } on && /^\| / && !/^\| goal \|/ && !/^\|---/ { print; rows = 1 }'
} | tee "$Results/goals.md"
