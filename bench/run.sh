#!/bin/sh
# Every table of the benchmark from one command: builds the benchmark (RelWithDebInfo,
# GCC unless CXX says otherwise) in BUILD_DIR and the Windows program in
# BUILD_DIR-windows, runs fishtank_bench (the headless frame,
# its floor, the scaling table, allocations; writes results/latest.md, scaling.dat and
# scaling.png) and inwindow.sh (the window, the frame's parts, start-up and memory;
# writes results/inwindow.md) and, where valgrind is, instructions.sh (instructions per
# frame; writes results/instructions.md). The machine's load is printed before and
# after: the timed figures mean most when it is low.
# Usage: bench/run.sh [BUILD_DIR] [RUNS]   (default build-bench, 5 runs in the window)
set -eu
Root=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-$Root/build-bench}
Runs=${2:-5}

cmake -S "$Root" -B "$Build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFISHTANK_BUILD_TESTS=OFF >/dev/null
cmake --build "$Build" -j2 >/dev/null
cmake -S "$Root" -B "$Build-windows" --toolchain "$Root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFISHTANK_BUILD_TESTS=OFF >/dev/null
cmake --build "$Build-windows" --target fishtank -j2 >/dev/null
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
"$Build/fishtank_bench"
"$Root/bench/inwindow.sh" "$Build" "$Runs" "$Build-windows" | tee "$Root/bench/results/inwindow.md"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
# Instructions, last: they do not depend on the load.
if command -v valgrind >/dev/null; then
    "$Root/bench/instructions.sh" "$Build" | tee "$Root/bench/results/instructions.md"
fi
