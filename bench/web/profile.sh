#!/bin/sh
# Where the page's headless frame (fishtank_web_bench in headless Chromium) spends its
# processor time, by WebAssembly function: perf samples the browser while V8 writes what
# it compiles for perf, and the samples are named from the module's function names. The
# bench is built as in the web-bench preset with those names kept (build-web-profile/).
# Prints the functions that take at least 0.5 % of the samples, then, if asked, one
# function's machine code with each instruction's share.
# Usage: bench/web/profile.sh [FUNCTION-NAME-PART]
set -eu
Root=$(cd "$(dirname "$0")/../.." && pwd)
Build=$Root/build-web-profile
command -v perf >/dev/null || { echo "perf not found" >&2; exit 1; }

cd "$Root"
cmake -S . -B "$Build" --toolchain cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release \
    -DFISHTANK_BUILD_TESTS=OFF -DFISHTANK_BUILD_BENCH=ON -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs >/dev/null
cmake --build "$Build" -j"$(nproc)" --target fishtank_web_bench >/dev/null
[ -d "$Root/tests/web/node_modules/playwright-core" ] ||
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$Root/tests/web" --no-audit --no-fund --loglevel=error

Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
# V8 writes its dump files into the working folder, its code left writable for them.
cd "$Work"
FISHTANK_JS_FLAGS="--perf-prof --perf-prof-annotate-wasm --no-write-protect-code-memory" \
    perf record -q -k mono -o perf.data -- node "$Root/tests/web/RunProgram.mjs" \
    "$Build/bench/web/fishtank_web_bench.js"
perf inject --jit -i perf.data -o jit.data
# The page's thread: of the processes that compiled code (a dump file each), the one
# with the most samples.
Page=$(perf report -q -i jit.data --no-children --sort pid 2>/dev/null | sed -n 's/^ *[0-9.]*% *\([0-9]*\):.*/\1/p' |
    while read -r Pid; do [ -f "jit-$Pid.dump" ] && echo "$Pid"; done | head -n 1)
echo "Samples of the page's thread ($Page), by function:"
perf report -q -i jit.data --pid "$Page" --percentage relative --no-children --sort sym --percent-limit 0.5 2>/dev/null | cut -c1-150
if [ $# -gt 0 ]; then
    Symbol=$(perf report -q -i jit.data --pid "$Page" --no-children --sort sym 2>/dev/null |
        grep -o "JS:.*$1.*turbofan" | head -n 1)
    [ -n "$Symbol" ] || { echo "no compiled function named like $1" >&2; exit 1; }
    perf annotate -q -i jit.data --stdio -s "$Symbol" 2>/dev/null
fi
