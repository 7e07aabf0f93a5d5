#!/usr/bin/env bash
# test-package.sh: builds the Debian package the way a packager would (a plain
# Release build, without GoogleTest and Google Benchmark), installs it with
# dpkg -i, runs the installed tools and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build package
dir=build-package
rm -rf "$dir"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" >/dev/null
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/radioprog_*.deb)
echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

fail() { echo "test-package: $*" >&2; exit 1; }
depends=$(dpkg-deb --field "$deb" Depends)
case $depends in *libncursesw6*) ;; *) fail "Depends lacks libncursesw6: $depends" ;; esac
contents=$(dpkg-deb --contents "$deb")
for path in /usr/bin/radioprog /usr/bin/radioread /usr/bin/persprint /usr/bin/persedit /usr/bin/radiosim \
  /usr/share/man/man1/radioprog.1 /usr/share/man/man1/radioread.1 /usr/share/man/man1/persprint.1 \
  /usr/share/man/man1/persedit.1 \
  /usr/share/man/man1/radiosim.1 /usr/share/doc/radioprog/README.md; do
  grep -q " \.$path\$" <<<"$contents" || fail "the package lacks $path"
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
dpkg -s radioprog >/dev/null 2>&1 && fail "a radioprog package is installed already; not testing over it"
"${as_root[@]}" dpkg -i "$deb" >/dev/null
trap '"${as_root[@]}" dpkg -r radioprog >/dev/null' EXIT
/usr/bin/radioprog --version
/usr/bin/persprint examples/UNIT7.PER | grep -q "^Personality: examples/UNIT7.PER" || fail "installed persprint: no report"
/usr/bin/radioread --help | grep -q "^usage: radioread" || fail "installed radioread: no help"
/usr/bin/persedit export examples/UNIT7.PER | grep -q "^\[channel.1\]" || fail "installed persedit: no document"
echo "test-package: the package installs, runs and is removed again"
