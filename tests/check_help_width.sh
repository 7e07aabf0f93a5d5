#!/usr/bin/env bash
# check_help_width.sh TOOL...: each tool's --help fits a console of 80
# columns: every line longer is named with its tool and width. A Windows
# program (.exe) runs under wine (WINEPREFIX set), anything else through
# $RADIO_TEST_EMULATOR when a cross build gives one.
set -uo pipefail
# shellcheck source=tests/wine_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_run.sh"
failed=0
for tool in "$@"; do
  case $tool in
    *.exe) help=$(wine_run "$tool" --help) ;;
    *) help=$(${RADIO_TEST_EMULATOR:-} "$tool" --help) ;;
  esac || { echo "$tool --help: status $?"; failed=1; continue; }
  long=$(tr -d '\r' <<<"$help" | awk 'length > 80 { printf "%s --help: %d columns: %s\n", tool, length, $0 }' tool="$tool")
  [ -z "$long" ] || { echo "$long"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "help: every line within 80 columns"
exit "$failed"
