#!/usr/bin/env bash
# Builds fishtank with its tests and runs them all: the unit tests, the tests of the
# runtime and the toolkit, and the end-to-end tests of the real program on private
# virtual X servers; the same for the Windows build, fishtank.exe, under Wine; the web
# build's unit tests under node and its page in headless Chromium. Then,
# unless --quick is given, the Linux suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a run of the program under valgrind's memcheck, and a
# minute of fuzzing the picture reader.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

# Totals over every ctest run, for one closing line.
passed=0
failed=0
run_ctest() {
  local log
  log=$(mktemp)
  local status=0
  ctest "$@" 2>&1 | tee "$log" || status=$?
  local line total bad
  line=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  rm -f "$log"
  total=${line##* }
  bad=${line%% *}
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  return "$status"
}
summary() {
  echo "tests: $passed passed, $failed failed"
}

scripts/install-deps.sh --tests
jobs=$(nproc)

# The Linux build runs the Windows build's end-to-end tests too, in its real windows.
cmake -S . -B build -DFISHTANK_BUILD_TESTS=ON -DFISHTANK_WINDOWS_BUILD="$PWD/build-windows" >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake --no-warn-unused-cli -DFISHTANK_BUILD_TESTS=ON >/dev/null
cmake --build build-windows -j"$jobs"
run_ctest --test-dir build --output-on-failure -j"$jobs"
run_ctest --test-dir build-windows --output-on-failure -j"$jobs"

# The web build, as the page is served (Release), and the page's test packages, pinned
# by tests/web/package-lock.json; they drive the system's Chromium and bring no browser.
cmake -S . -B build-web --toolchain cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release -DFISHTANK_BUILD_TESTS=ON \
  -DFISHTANK_BUILD_BENCH=OFF >/dev/null
cmake --build build-web -j"$jobs"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
run_ctest --test-dir build-web --output-on-failure -j"$jobs"

if [ "$quick" = 1 ]; then
  summary
  exit 0
fi

cmake -S . -B build-sanitize -DFISHTANK_SANITIZE=ON -DFISHTANK_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  run_ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

scripts/valgrind.sh build

if [ -f tests/fuzz/CMakeLists.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DFISHTANK_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz --target bmp_fuzzer -j"$jobs"
  scripts/fuzz.sh build-fuzz 60
fi

summary
