#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need (as root,
# or through sudo). Packages already present are not fetched again.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" cmake ninja-build g++ clang libclang-rt-dev libncurses-dev libgtest-dev \
  libgmock-dev libmpfr-dev libbenchmark-dev procps bc
