#!/usr/bin/env bash
# test-package.sh: builds the Debian package the way a packager would (a plain
# Release build, without GoogleTest and Google Benchmark), checks it with
# lintian (no error, no warning), installs it with dpkg -i, runs the installed
# tools and their bash completion, and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build desk package
dir=build-package
rm -rf "$dir"
# The compiler and linker flags of a Debian package build, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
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
doc=/usr/share/doc/radioprog
for path in /usr/bin/radioprog /usr/bin/radioread /usr/bin/persprint /usr/bin/persedit /usr/bin/radiosim \
  /usr/share/man/man1/radioprog.1.gz /usr/share/man/man1/radioread.1.gz /usr/share/man/man1/persprint.1.gz \
  /usr/share/man/man1/persedit.1.gz /usr/share/man/man1/radiosim.1.gz \
  $doc/README.md $doc/copyright $doc/changelog.Debian.gz \
  $doc/examples/UNIT7.PER $doc/examples/UHF460.PER $doc/examples/ALTHW.PER $doc/examples/EMPTY.PER \
  /usr/share/bash-completion/completions/radioprog /usr/share/bash-completion/completions/radioread \
  /usr/share/bash-completion/completions/persprint /usr/share/bash-completion/completions/persedit \
  /usr/share/bash-completion/completions/radiosim \
  /usr/bin/radiodesk /usr/share/man/man1/radiodesk.1.gz /usr/share/applications/radiodesk.desktop \
  /usr/share/icons/hicolor/scalable/apps/radiodesk.svg; do
  grep -q " \.$path\( -> .*\)\?\$" <<<"$contents" || fail "the package lacks $path"
done
grep -q "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$doc/copyright") || fail "the copyright file is not in the DEP-5 format"

echo "== lintian"
# Errors and warnings fail the test; the informational tags are shown.
lintian --display-info --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian found errors or warnings"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
dpkg -s radioprog >/dev/null 2>&1 && fail "a radioprog package is installed already; not testing over it"
"${as_root[@]}" dpkg -i "$deb" >/dev/null
trap '"${as_root[@]}" dpkg -r radioprog >/dev/null' EXIT
/usr/bin/radioprog --version
# Each output is taken whole before it is looked at: grep -q leaving early
# would close the pipe on a tool that is still writing.
report=$(/usr/bin/persprint examples/UNIT7.PER)
grep -q "^Personality: examples/UNIT7.PER" <<<"$report" || fail "installed persprint: no report"
desk=$(/usr/bin/radiodesk --help)
grep -q "^usage: radiodesk" <<<"$desk" || fail "installed radiodesk: no help"
help=$(/usr/bin/radioread --help)
grep -q "^usage: radioread" <<<"$help" || fail "installed radioread: no help"
document=$(/usr/bin/persedit export $doc/examples/UNIT7.PER)
grep -q "^\[channel.1\]" <<<"$document" || fail "installed persedit: no document"

# The completion as bash's lazy loader finds it: options from --help, the
# persedit commands, personality files.
complete_words() {  # complete_words WORD...: what completing the last word offers
  bash -c '. /usr/share/bash-completion/bash_completion
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    __load_completion "$1"; _radio_tools "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' complete "$@"
}
grep -qx -- "--list-ports" <<<"$(complete_words radioread --li)" || fail "completion: no radioread --list-ports"
grep -qx -- "--backup" <<<"$(complete_words radioprog --ba)" || fail "completion: no radioprog --backup"
grep -qx "export" <<<"$(complete_words persedit ex)" || fail "completion: no persedit export"
grep -qx "examples/UNIT7.PER" <<<"$(complete_words persprint examples/UN)" || fail "completion: no personality file"
echo "test-package: lintian is clean; the package installs, runs, completes and is removed again"
