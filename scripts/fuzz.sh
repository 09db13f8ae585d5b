#!/usr/bin/env bash
# Fuzzes the picture reader for a while: scripts/fuzz.sh BUILD_DIR SECONDS
# BUILD_DIR is a build of the fuzz preset holding bmp_fuzzer:
#   cmake --preset fuzz && cmake --build --preset fuzz
# The fuzzer starts from the committed corpus (tests/fuzz/corpus: small inputs that
# between them reach every path of the reader the fuzzer has found, and every input
# that ever failed), BMP Suite and the program's own pictures; what it finds new goes
# to BUILD_DIR/fuzz-corpus. A crash, a hang or an allocation beyond the limit stops the
# run with a non-zero exit and leaves the input in BUILD_DIR: once the fault is
# mended, the input joins tests/fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?usage: scripts/fuzz.sh BUILD_DIR SECONDS}")
seconds=${2:-60}

seeds=(tests/fuzz/corpus tests/data/bmpsuite/g tests/data/bmpsuite/q tests/data/bmpsuite/b tests/data/bmpsuite/x
       assets)
for dir in "${seeds[@]}"; do
  [ -d "$dir" ] || { echo "fuzz.sh: $dir is missing" >&2; exit 1; }
done
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"

# The first folder is the one the fuzzer adds to; the others it only reads.
"$build/bmp_fuzzer" "$corpus" "${seeds[@]/#/$PWD/}" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=512 \
  -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$build/"
