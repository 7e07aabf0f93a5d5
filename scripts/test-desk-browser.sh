#!/usr/bin/env bash
# test-desk-browser.sh [BUILD-DIR [COMMAND...]]: the radio desk in headless Chromium
# (tests/desk_browser_test.py), with axe-core from npm for the accessibility
# check, installed into BUILD-DIR/desk-browser. The screenshots of the views
# are left in BUILD-DIR/desk-screenshots. COMMAND runs another desk than
# BUILD-DIR's (wine64 build-windows/desk/radiodesk.exe); its screenshots go
# into BUILD-DIR/desk-screenshots-other.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
shots=$build/desk-screenshots
[ $# -eq 0 ] || shots=$build/desk-screenshots-other
scripts/install-deps.sh build desk browser
command -v npm >/dev/null || scripts/install-packages.sh npm
if [ ! -x "$build/desk/radiodesk" ] || [ ! -x "$build/persedit/persedit" ]; then
  RADIO_BUILD_TARGETS="radiodesk persedit" scripts/build.sh "$build"
fi
axe=$build/desk-browser/node_modules/axe-core/axe.min.js
if [ ! -f "$axe" ]; then
  mkdir -p "$build/desk-browser"
  npm install --prefix "$build/desk-browser" --no-audit --no-fund --no-save axe-core@4.10.3 >"$build/desk-browser/npm.log" 2>&1 ||
    { cat "$build/desk-browser/npm.log" >&2; exit 1; }
fi
/usr/bin/python3 tests/desk_browser_test.py "$build" examples "$axe" "$shots" "$@"
