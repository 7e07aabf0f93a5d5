# What the end-to-end scripts share, sourced with BUILD-DIR EXAMPLES-DIR: a
# work folder, the programs (through the emulator of a cross build, with $prog,
# $read and $edit naming three of them), check and start_sim, and the
# radiosims stopped at the end.
set -uo pipefail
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
if [ -n "${RADIO_TEST_EMULATOR:-}" ]; then
  run_prefix="$RADIO_TEST_EMULATOR "
  bin=$work/emulated
  for tool in radioprog/radioprog radioread/radioread persprint/persprint persedit/persedit sim/radiosim; do
    mkdir -p "$bin/${tool%/*}"
    printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$RADIO_TEST_EMULATOR" "$built/$tool" >"$bin/$tool"
    chmod +x "$bin/$tool"
  done
fi
prog=$bin/radioprog/radioprog
read=$bin/radioread/radioread
edit=$bin/persedit/persedit

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

start_sim() {  # start_sim LINK OPTIONS...
  local link=$1; shift
  "$bin/sim/radiosim" --link "$link" "$@" >/dev/null 2>"$link.err" &
  sims+=($!)
  for _ in $(seq 50); do [ -e "$link" ] && return 0; sleep 0.1; done
  return 1
}


finish() {  # finish NAME: the summary, and the status of the whole script
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
