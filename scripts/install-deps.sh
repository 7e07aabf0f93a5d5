#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need (as root,
# or through sudo). Packages already present are not fetched again.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-dev libncurses-dev libgtest-dev libgmock-dev libmpfr-dev
          libbenchmark-dev procps bc)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
