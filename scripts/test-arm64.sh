#!/usr/bin/env bash
# Cross-builds for 64-bit ARM (Debian's aarch64 cross compiler and the arm64
# builds of the libraries) and runs every test under qemu-aarch64: the unit
# tests (the codec's first) and the end-to-end tests over pseudo-terminals.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test
scripts/install-packages.sh g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64 libgtest-dev:arm64 \
  libncurses-dev:arm64 libmpfr-dev:arm64 libgmp-dev:arm64 libtomlplusplus-dev:arm64 cmake ninja-build
scripts/build.sh build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
echo "== codec tests under qemu-aarch64"
ctest --test-dir build-arm64 --output-on-failure -L '^codec$'
echo "== every other test under qemu-aarch64"
ctest --test-dir build-arm64 --output-on-failure -LE '^codec$' -j "$(nproc)"
