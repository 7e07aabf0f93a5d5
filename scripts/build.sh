#!/usr/bin/env bash
# build.sh [BUILD-DIR [CMAKE-OPTIONS...]]: configures and builds the project,
# warnings as errors. RADIO_BUILD_TARGETS="radioprog radioread" builds only those.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
targets=()
for t in ${RADIO_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
