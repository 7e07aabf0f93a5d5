# What the end-to-end scripts share, sourced with BUILD-DIR EXAMPLES-DIR: a
# work folder, the programs (through the emulator of a cross build, with $prog,
# $read and $edit naming three of them), check and start_sim, and the
# radiosims stopped at the end.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/start_radiosim.sh"
bin=$(cd "$1" && pwd)
examples=$(cd "$2" && pwd)
work=$(mktemp -d)
# Every run writes the radio log: into the work folder, never into the home.
export XDG_STATE_HOME=$work/state
sims=()
passed=0
failed=0
cleanup() { for p in "${sims[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
cd "$work"

# A cross build's programs run through its emulator (RADIO_TEST_EMULATOR): the
# tests call them through small launchers with the same paths under $bin.
built=$bin
run_prefix=
launcher() {  # launcher PATH PROGRAM: PATH runs the cross-built PROGRAM through the emulator
  mkdir -p "${1%/*}"
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$RADIO_TEST_EMULATOR" "$2" >"$1"
  chmod +x "$1"
}
if [ -n "${RADIO_TEST_EMULATOR:-}" ]; then
  run_prefix="$RADIO_TEST_EMULATOR "
  bin=$work/emulated
  for tool in radioprog/radioprog radioread/radioread persprint/persprint persedit/persedit sim/radiosim; do
    launcher "$bin/$tool" "$built/$tool"
  done
fi

# tools_for_nobody TOOL...: prints a folder holding copies of the tools
# (radioread/radioread, ...) that another user may run: root's tests run them
# as nobody, who may not be allowed into the folders above the build. Under a
# cross build the emulator reads the copy, so no folder outside the work
# folder needs to be open to nobody.
tools_for_nobody() {
  local copies=$work/for-nobody tool
  chmod 755 "$work"
  for tool in "$@"; do
    mkdir -p "$copies/${tool%/*}"
    if [ -n "$run_prefix" ]; then
      cp "$built/$tool" "$copies/$tool.target"
      launcher "$copies/$tool" "$copies/$tool.target"
    else
      cp "$built/$tool" "$copies/$tool"
    fi
  done
  chmod -R a+rX "$copies"
  echo "$copies"
}
prog=$bin/radioprog/radioprog
read=$bin/radioread/radioread
edit=$bin/persedit/persedit

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

start_sim() {  # start_sim LINK OPTIONS...: a radiosim, stopped at the end; fails when it does not start
  local status=0
  start_radiosim "$bin/sim/radiosim" "$@" || status=$?
  sims+=("$radiosim_pid")
  return $status
}


finish() {  # finish NAME: the summary, and the status of the whole script
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
