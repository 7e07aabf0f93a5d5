#!/usr/bin/env bash
# The manual pages render without a warning, as Linux's and as Windows' (-rW1),
# and name every option the tools' --help shows.
# usage: check_manual_pages.sh BUILD-DIR MAN-DIR
set -uo pipefail
bin=$1
man=$2
failed=0
for tool in radioprog/radioprog radioread/radioread persprint/persprint persedit/persedit sim/radiosim desk/radiodesk; do
  page=$man/${tool#*/}.1
  warnings=$(groff -ww -z -man -t "$page" 2>&1; groff -ww -z -man -t -rW1 "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$page: $warnings"; failed=1; }
  for option in $(${RADIO_TEST_EMULATOR:-} "$bin/$tool" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "${option//-/\\\\-}" "$page" || { echo "$page: no $option"; failed=1; }
  done
done
[ "$failed" -eq 0 ] && echo "manual pages: clean, every option named"
exit "$failed"
