#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets with clang and runs each for
# SECONDS (default 60), each that CMake builds. A crash or sanitizer report
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh build fuzz
CXX=clang++ scripts/build.sh build-fuzz -DRADIO_FUZZ=ON -DRADIO_BENCHMARKS=OFF
# The build lists its fuzz targets' programs, one a line.
mapfile -t binaries <build-fuzz/fuzz_targets.txt
[ "${#binaries[@]}" -gt 0 ] || { echo "fuzz.sh: build-fuzz lists no fuzz target" >&2; exit 1; }
for binary in "${binaries[@]}"; do
  target=${binary##*/}
  corpus=fuzz-corpus/$target
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  "$binary" -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 "$corpus" 2>&1 |
    grep -E "^stat::(number_of_executed_units|new_units_added|peak_rss_mb)|ERROR|SUMMARY"
done
