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
#   scripts/test.sh                       everything
#   scripts/test.sh --quick               all but the sanitizers, valgrind and fuzzing
#   scripts/test.sh --repeat N [ARG...]   builds the Linux and Windows builds, runs the
#                                         default preset's tests N times (ctest ARGs, such
#                                         as -R PATTERN, narrow them) and ends with a
#                                         table of how often each test failed
#
# CTest runs as many tests at once as there are processors; a test that keeps more
# than its own process busy (an X server, Wine, a browser) counts for more of them
# (see tests/CMakeLists.txt). Each stage ends with a line of its seconds, and the run
# with a table of them all and their total, then one line of totals, "tests: N passed,
# M failed" (and ", K skipped" where some were), whatever happened; a stage that fails
# ends the run there, is counted as a failed test if it ran no tests of its own, and
# makes the exit status non-zero.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

usage() {
  echo "usage: scripts/test.sh [--quick | --repeat N [CTEST_ARGUMENT...]]" >&2
  exit 2
}
quick=0
repeat=0
case "${1:-}" in
  "") ;;
  --quick) quick=1; [ $# = 1 ] || usage ;;
  --repeat) [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage; repeat=$2; shift 2 ;;
  *) usage ;;
esac

jobs=$(nproc)
passed=0
failed=0
skipped=0
status=0
results=$(mktemp -d)

# Stages and their seconds, in the order they ran.
stages=()
stage=""
stage_started=0
begin() {
  end
  stage=$1
  stage_started=$SECONDS
  echo "test.sh: $stage" >&2
}
end() {
  [ -n "$stage" ] || return 0
  local took=$((SECONDS - stage_started))
  stages+=("$(printf '%-20s %6d' "$stage" "$took")")
  echo "test.sh: $stage: $took s" >&2
  stage=""
}

summary() {
  trap '' INT TERM
  end
  if [ ${#stages[@]} -gt 0 ]; then
    printf '%-20s %6s\n' stage seconds
    printf '%s\n' "${stages[@]}"
    printf '%-20s %6d\n' total "$SECONDS"
  fi
  local totals="tests: $passed passed, $failed failed"
  [ "$skipped" = 0 ] || totals+=", $skipped skipped"
  echo "$totals"
  rm -rf "$results"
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

# A count from the head of a JUnit file of CTest's: tests, failures, skipped, disabled.
junit_count() {
  grep -o -m 1 "\b$1=\"[0-9]*\"" "$2" | tr -dc '0-9'
}

# The tests of a JUnit file of CTest's, one a line: its status (run, fail, notrun) and
# its name.
junit_tests() {
  sed -n 's/.*<testcase name="\([^"]*\)".* status="\([a-z]*\)".*/\2 \1/p' "$1"
}

# Runs ctest with these arguments and adds its totals, read from its JUnit file, named
# in $junit afterwards. It fails the run where a test failed, unless told to go on
# (--go-on as the first argument).
junit=""
run_ctest() {
  local go_on=0 code=0 tests bad skip off
  [ "$1" != --go-on ] || { go_on=1; shift; }
  junit=$(mktemp "$results/ctest-XXXXXX.xml")
  ctest "$@" -j"$jobs" --no-tests=error --output-junit "$junit" || code=$?
  tests=$(junit_count tests "$junit")
  [ -n "$tests" ] || fail "ctest $* (no results)"
  bad=$(junit_count failures "$junit")
  skip=$(junit_count skipped "$junit")
  off=$(junit_count disabled "$junit")
  passed=$((passed + tests - bad - skip - off))
  failed=$((failed + bad))
  skipped=$((skipped + skip + off))
  if [ "$code" -ne 0 ]; then
    status=1
    echo "test.sh: failed: ctest $*" >&2
    [ "$go_on" = 1 ] || exit
  fi
}

begin packages
step scripts/install-deps.sh --tests

# The Linux build runs the Windows build's end-to-end tests too, in its real windows.
# Its picture generator draws the other builds' icons as well.
begin "Linux build"
step cmake --preset default -DFISHTANK_WARNINGS_AS_ERRORS=ON -DFISHTANK_WINDOWS_BUILD="$PWD/build-windows"
step cmake --build --preset default -j"$jobs"
begin "Windows build"
step cmake --preset windows -DFISHTANK_WARNINGS_AS_ERRORS=ON -DFISHTANK_FISHGEN="$PWD/build/fishgen"
step cmake --build --preset windows -j"$jobs"

if [ "$repeat" -gt 0 ]; then
  # Every run to its end, failures and all; then a table of the runs, and one of each
  # test that failed with the number of runs it failed in, to paste.
  declare -A failures=()
  runs=()
  for ((run = 1; run <= repeat; run++)); do
    begin "Linux ctest $run"
    read -r load _ </proc/loadavg
    before=$failed
    run_ctest --go-on --preset default "$@"
    while read -r result name; do
      [ "$result" != fail ] || failures[$name]=$((${failures[$name]:-0} + 1))
    done < <(junit_tests "$junit")
    runs+=("| $run | $((failed - before)) | $((SECONDS - stage_started)) | $load |")
  done
  end
  echo
  echo "| run | tests failed | seconds | load at its start |"
  echo "|---:|---:|---:|---:|"
  printf '%s\n' "${runs[@]}"
  echo
  echo "| test | runs failed, of $repeat |"
  echo "|---|---:|"
  for name in "${!failures[@]}"; do
    echo "| $name | ${failures[$name]} |"
  done | sort
  tests=$(junit_tests "$junit" | wc -l)
  if [ ${#failures[@]} = 0 ]; then
    echo "| each of the $tests tests | 0 |"
  else
    echo "| each of the other $((tests - ${#failures[@]})) tests | 0 |"
  fi
  echo
  exit
fi

begin "Linux ctest"
run_ctest --preset default
begin "Windows ctest"
run_ctest --preset windows

# The web build, as the page is served (Release), and the page's test packages, pinned
# by tests/web/package-lock.json; they drive the system's Chromium and bring no browser.
begin "web build"
step cmake --preset web -DFISHTANK_WARNINGS_AS_ERRORS=ON
step cmake --build --preset web -j"$jobs"
step env PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
begin "web ctest"
run_ctest --preset web

[ "$quick" = 1 ] && exit

begin "sanitizer build"
step cmake --preset sanitize -DFISHTANK_FISHGEN="$PWD/build/fishgen"
step cmake --build --preset sanitize -j"$jobs"
begin "sanitizer ctest"
run_ctest --preset sanitize

begin valgrind
check scripts/valgrind.sh build

begin fuzz
step cmake --preset fuzz
step cmake --build --preset fuzz -j"$jobs"
check scripts/fuzz.sh build-fuzz 60
