#!/usr/bin/env bash
# build.sh [BUILD-DIR [CMAKE-OPTIONS...]]: configures and builds the project.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
