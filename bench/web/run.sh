#!/bin/sh
# The program's headless frame through our runtime compiled to WebAssembly, run in
# headless Chromium, against the same frame natively (fishtank_bench's "ours", with
# the widest span writer the processor has), taking turns run after run; then the two
# ways of presenting a frame to a canvas (present.html); then the program on its page
# (page.mjs): its rate, its meter, and the processor time of the page's thread. Writes
# results/web.md.
# Builds the native benchmark with the default preset (RelWithDebInfo, in build/, as
# bench/run.sh) and the web one with the web-bench preset (Release, as the page is
# served, in build-web-bench/), and installs the page tests' node packages where they
# are missing.
# Usage: bench/web/run.sh [RUNS]   (default 5)
set -eu
Root=$(cd "$(dirname "$0")/../.." && pwd)
Runs=${1:-5}
Native=$Root/build
Web=$Root/build-web-bench

cd "$Root"
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target fishtank_bench >/dev/null
cmake --preset web-bench >/dev/null
cmake --build --preset web-bench -j"$(nproc)" >/dev/null
[ -d "$Root/tests/web/node_modules/playwright-core" ] ||
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$Root/tests/web" --no-audit --no-fund --loglevel=error

# "10 fish, 308x327: ours N ns..." -> N
ours() { sed -n 's/.*: ours \([0-9]*\) ns.*/\1/p'; }

Out=$Root/bench/results/web.md
{
    echo "The program's headless frame (10 fish, 308x327), ns, native and WebAssembly in"
    echo "headless $(chromium --version 2>/dev/null | head -n 1), run by run;"
    echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    echo "| run | native | WebAssembly | native / WebAssembly |"
    echo "|---:|---:|---:|---:|"
    Run=1
    while [ "$Run" -le "$Runs" ]; do
        N=$("$Native/fishtank_bench" --against-floor --quick | ours)
        W=$(node "$Root/tests/web/RunProgram.mjs" "$Web/bench/web/fishtank_web_bench.js" | ours)
        if [ -z "$N" ] || [ -z "$W" ]; then
            echo "bench/web/run.sh: run $Run gave no figure" >&2
            exit 1
        fi
        echo "| $Run | $N | $W | $(awk "BEGIN { printf \"%.2f\", $N / $W }") |"
        Run=$((Run + 1))
    done
    echo
    echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    echo "Presenting a 308x327 frame to a canvas:"
    echo
    node "$Root/tests/web/RunProgram.mjs" "$Root/bench/web" present.html 2>/dev/null |
        grep -E '^(putImageData|WebGL)' | sed 's/^/- /'
    echo
    echo "The program on its page (page.mjs), 10 s visible, 10 s hidden, in"
    node "$Root/bench/web/page.mjs" "$Web" 10
} | tee "$Out"
