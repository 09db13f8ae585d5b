#!/usr/bin/env bash
# Builds fishtank with its tests and runs them all: the unit tests, the tests of the
# runtime and the toolkit, the end-to-end tests of the real program on private virtual
# X servers, and the tests of its installation and Debian package; the same for the
# Windows build, fishtank.exe, under Wine; the web build's unit tests under node and its
# page in headless Chromium. Then, unless --quick is given, the Linux suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a run of the program under valgrind's
# memcheck, and a minute of fuzzing the picture reader. Warnings are errors in every
# build here.
#
# It closes with one line of totals, "tests: N passed, M failed", whatever happened; a
# step that fails ends the run there, is counted as a failed test if it ran no tests of
# its own, and makes the exit status non-zero.
set -uo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

passed=0
failed=0
status=0
summary() {
  echo "tests: $passed passed, $failed failed"
  exit "$status"
}
trap summary EXIT
trap 'status=130; exit' INT TERM

# Ends the run with one more failed test, saying what failed.
fail() {
  status=1
  failed=$((failed + 1))
  echo "test.sh: failed: $*" >&2
  exit
}

# Runs a step that is no test itself (installing, configuring, building).
step() {
  "$@" || fail "$*"
}

# Runs one check that counts as one test.
check() {
  "$@" || fail "$*"
  passed=$((passed + 1))
}

# Runs ctest and adds its totals.
run_ctest() {
  local log line total bad code=0
  log=$(mktemp)
  ctest "$@" --no-tests=error 2>&1 | tee "$log" || code=$?
  line=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  rm -f "$log"
  [ -n "$line" ] || fail "ctest $* (no results)"
  total=${line##* }
  bad=${line%% *}
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  if [ "$code" -ne 0 ]; then
    status=1
    echo "test.sh: failed: ctest $*" >&2
    exit
  fi
}

jobs=$(nproc)
step scripts/install-deps.sh --tests

# The Linux build runs the Windows build's end-to-end tests too, in its real windows.
step cmake --preset default -DFISHTANK_WARNINGS_AS_ERRORS=ON -DFISHTANK_WINDOWS_BUILD="$PWD/build-windows"
step cmake --build --preset default -j"$jobs"
step cmake --preset windows -DFISHTANK_WARNINGS_AS_ERRORS=ON
step cmake --build --preset windows -j"$jobs"
run_ctest --preset default -j"$jobs"
run_ctest --preset windows -j"$jobs"

# The web build, as the page is served (Release), and the page's test packages, pinned
# by tests/web/package-lock.json; they drive the system's Chromium and bring no browser.
step cmake --preset web -DFISHTANK_WARNINGS_AS_ERRORS=ON
step cmake --build --preset web -j"$jobs"
step env PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
run_ctest --preset web -j"$jobs"

[ "$quick" = 1 ] && exit

step cmake --preset sanitize
step cmake --build --preset sanitize -j"$jobs"
run_ctest --preset sanitize -j"$jobs"

check scripts/valgrind.sh build

step cmake --preset fuzz
step cmake --build --preset fuzz -j"$jobs"
check scripts/fuzz.sh build-fuzz 60
