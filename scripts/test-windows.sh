#!/usr/bin/env bash
# test-windows.sh: cross-builds the tools for 64-bit Windows with MinGW-w64
# (cmake/x86_64-w64-mingw32.cmake) into build-windows and runs them under wine
# in a fresh prefix of its own: every unit test, then the tools against
# radiosim (the Linux build) on a pseudo-terminal that the prefix sees as
# COM5, byte for byte against the Linux tools, then the console's boxes in
# tmux; the zip and the installer (installed, run and uninstalled) last. No
# display is needed. RADIO_WINDOWS_BUILT=1 runs the tests alone, on the builds,
# the zip and the installer a run before left (to repeat the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/wine_run.sh
source tests/wine_run.sh
built=${RADIO_WINDOWS_BUILT:-}
if [ -z "$built" ]; then
  scripts/install-deps.sh build desk test windows
  # The Linux build: radiosim, the reference outputs, the generated records.
  RADIO_BUILD_TARGETS="radiosim radioprog radioread persprint persedit generate_records" scripts/build.sh build
  scripts/build.sh build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DRADIO_BENCHMARKS=OFF
fi

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
stop_wine() { wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap stop_wine EXIT
# The prefix: its server, which stays up between the programs (its object
# dumps, a pseudo-terminal it had open hanging up, go to a log instead of the
# run's output), then wineboot. Wine's loader can fail while the prefix is
# made (wineboot once ended with status 53 and no word: the low byte of
# 0xC0000135, the status of a program whose DLLs could not be loaded): what
# the server or wineboot said is shown (the work folder goes), and the prefix
# is made once more from nothing.
said_failure() {  # said_failure WHAT STATUS LOG
  echo "test-windows.sh: $1 failed (status $2):" >&2
  cat "$3" >&2
}
make_prefix() {
  local status=0
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p 2>"$work/wineserver.log" || status=$?
  [ "$status" -eq 0 ] || { said_failure "wineserver -p" "$status" "$work/wineserver.log"; return 1; }
  WINEDEBUG=-all,err+all wineboot -i >"$work/wineboot.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] && return 0
  said_failure "wineboot -i" "$status" "$work/wineboot.log"
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  return 1
}
make_prefix || { echo "test-windows.sh: the prefix is made again" >&2; make_prefix; } || exit 1

echo "== unit tests under wine"
ctest --test-dir build-windows --output-on-failure -j "${RADIO_TEST_JOBS:-3}"

echo "== the Windows tools against radiosim, compared with the Linux tools"
bash tests/windows_end_to_end.sh build build-windows examples

echo "== the console's boxes in tmux"
bash tests/windows_console_end_to_end.sh build build-windows examples

echo "== the radio desk in headless Chromium, radiodesk.exe under wine"
# The desk keeps its run log and backups in %LOCALAPPDATA%, which the prefix
# sets for every program it starts, over the value the environment gives. For
# this run the prefix's value is taken away, so that the browser test's own
# (a folder in its temporary folder) is the one the desk finds; it is put back
# for the installer's run.
volatile='HKCU\Volatile Environment'
local_app_data=$(wine_run reg query "$volatile" /v LOCALAPPDATA | sed -n 's/.*REG_SZ[[:space:]]*//p' | tr -d '\r')
[ -n "$local_app_data" ] || { echo "FAILED: the prefix names no LOCALAPPDATA"; exit 1; }
wine_run reg delete "$volatile" /v LOCALAPPDATA /f >/dev/null
bash scripts/test-desk-browser.sh build "$(command -v wine64 || echo /usr/lib/wine/wine64)" build-windows/desk/radiodesk.exe
wine_run reg add "$volatile" /v LOCALAPPDATA /t REG_SZ /d "$local_app_data" /f >/dev/null

echo "== Windows' words in the help"
help_has() {  # help_has TOOL TEXT: TOOL.exe --help says TEXT and names no Linux device
  local text
  text=$(wine_run "build-windows/$1/$1.exe" --help 2>&1)
  grep -qF -- "$2" <<<"$text" && ! grep -q '/dev/' <<<"$text" || { echo "FAILED: $1 --help: not \"$2\""; exit 1; }
}
help_has radioprog "the devices of zel.ovr ports 1 and 2 (default COM1, COM2)"
help_has radioread "use this serial device instead of zel.ovr port 1 or 2"
help_has persedit "in %VISUAL%, %EDITOR% or Notepad;"
bash tests/check_help_width.sh build-windows/{radioprog/radioprog,radioread/radioread,persprint/persprint}.exe \
  build-windows/{persedit/persedit,desk/radiodesk}.exe || { echo "FAILED: a --help line over 80 columns"; exit 1; }

echo "== the zip"
[ -n "$built" ] || cmake --build build-windows --target windows_zip
zip=$(echo build-windows/radioprog-*-windows-x86_64.zip)
unzip -l "$zip"
# The README's folder for Path is the one the programs are in.
programs=$(unzip -Z1 "$zip" | sed -n 's|/radioprog\.exe$||p')
# (Read whole first: grep -q stops at its match, and unzip's SIGPIPE would fail
# the pipeline under pipefail.)
readme=$(unzip -p "$zip" "$programs/README.txt" | tr -d '\r')
grep -qx "   and enter C:\\\\$programs" <<<"$readme" ||
  { echo "FAILED: README.txt does not name C:\\$programs for Path"; exit 1; }
# The manuals are Windows' own: none of Linux's devices, folders, groups or programs.
if unzip -p "$zip" "$programs/manual/*.html" | grep -E -n '/dev/|dialout|brltty|ModemManager|XDG_STATE|\.local/state|TMPDIR|radiosim|udev'; then
  echo "FAILED: the manuals in the zip hold Linux's words"; exit 1
fi

echo "== the installer, silently for every user and for one, then uninstalled"
[ -n "$built" ] || cmake --build build-windows --target windows_installer
bash tests/windows_installer_end_to_end.sh build-windows/radioprog-*-windows-x86_64-setup.exe
