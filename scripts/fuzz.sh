#!/usr/bin/env bash
# Fuzzes the picture reader for a while: scripts/fuzz.sh BUILD_DIR SECONDS
# BUILD_DIR is a clang build holding bmp_fuzzer. The corpus starts from the BMP Suite
# beside the repository, the program's own pictures and every kept regression case,
# and grows in BUILD_DIR/fuzz-corpus. A crash, a hang or an allocation beyond the
# limit stops the run with a non-zero exit and leaves the input in BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?usage: scripts/fuzz.sh BUILD_DIR SECONDS}")
seconds=${2:-60}

corpus="$build/fuzz-corpus"
seeds="$build/fuzz-seeds"
mkdir -p "$corpus" "$seeds"
for dir in ../shared/bmpsuite/g ../shared/bmpsuite/q ../shared/bmpsuite/b ../shared/bmpsuite/x assets tests/bmp/cases; do
  [ -d "$dir" ] || continue
  find "$dir" -maxdepth 1 -type f -exec cp -t "$seeds" {} +
done

cd "$build"
./bmp_fuzzer "$corpus" "$seeds" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=512 -rss_limit_mb=2048 \
  -timeout=10 -print_final_stats=1 -artifact_prefix="$build/"
