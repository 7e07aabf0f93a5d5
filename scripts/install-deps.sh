#!/usr/bin/env bash
# install-deps.sh GROUP...: installs the Debian packages of these groups that
# are missing (as root, or through sudo):
#   build    what building and running the tools needs
#   test     what the tests need besides (GoogleTest, MPFR for the arithmetic's
#            differential test, the pseudo-terminal and manual page tools,
#            python3 for the layering check, shellcheck for the scripts)
#   bench    Google Benchmark
#   fuzz     clang and its runtime (large): the fuzz targets and the clang build
#   package  what the Debian package is made and checked with
#   desk     the radio desk's build: Boost (Beast, Asio) and nlohmann/json, headers only
#   browser  the desk's browser test: headless Chromium, its driver, Selenium for
#            python3 (npm too, for axe-core: scripts/test-desk-browser.sh installs
#            it where no npm command is there, as a Node.js of another source has one)
#   windows  the cross build for Windows (MinGW-w64, GoogleTest's sources) and
#            what runs and packs it here (wine, tmux for its console, groff, zip,
#            nsis for the installer)
set -euo pipefail
arch=$(dpkg --print-architecture)
declare -A group=(
  [build]="cmake ninja-build make g++ libncurses-dev libtomlplusplus-dev"
  [test]="libgtest-dev libgmock-dev libmpfr-dev procps bc util-linux groff-base python3 shellcheck"
  [bench]="libbenchmark-dev"
  [fuzz]="clang libclang-rt-dev"
  [package]="dpkg-dev file lintian bash-completion"
  [desk]="libboost1.81-dev nlohmann-json3-dev"
  [browser]="chromium chromium-driver python3-selenium"
  [windows]="g++-mingw-w64-x86-64-posix googletest wine wine64 tmux groff zip unzip nsis"
)
# Without x87 extended arithmetic the tools themselves are built on MPFR.
case $arch in amd64 | i386) ;; *) group[build]+=" libmpfr-dev" ;; esac
packages=()
for g in "${@:-build}"; do
  [ -n "${group[$g]+set}" ] || { echo "install-deps.sh: no group '$g' (build, test, bench, fuzz, package, desk, browser, windows)" >&2; exit 2; }
  read -ra list <<<"${group[$g]}"
  packages+=("${list[@]}")
done
exec "$(dirname "$0")/install-packages.sh" "${packages[@]}"
