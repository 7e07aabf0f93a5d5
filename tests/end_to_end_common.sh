# shellcheck shell=bash
# shellcheck disable=SC2034  # bin, examples, prog, read and edit are the sourcing script's
# What the end-to-end scripts share, sourced with BUILD-DIR EXAMPLES-DIR: a
# work folder, the programs (through the emulator of a cross build, with $prog,
# $read and $edit naming three of them), the checks, start_sim, and at the end
# the radiosims stopped and the work folder removed, or kept when a check failed.
set -uo pipefail
# shellcheck source=scripts/start_radiosim.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/start_radiosim.sh"
# shellcheck source=tests/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
bin=$(cd "$1" && pwd)
examples=$(cd "$2" && pwd)
work=$(mktemp -d)
# Every run writes the radio log: into the work folder, never into the home.
export XDG_STATE_HOME=$work/state
sims=()
# Steps of the sourcing script's own for the end, each called with the
# script's status before the work folder goes: at_exit+=(FUNCTION).
at_exit=()
cleanup() {
  local status=$? p step
  # Only a radiosim still running is stopped: the number of one that has
  # ended may be another process's by now.
  # (The list is taken whole first: a grep that stops at its match would end
  # the writer with SIGPIPE, which pipefail takes for a failure.)
  local running
  running=$(jobs -rp)
  for p in "${sims[@]}"; do
    if grep -qx "$p" <<<"$running"; then kill "$p" 2>/dev/null; fi
    wait "$p" 2>/dev/null
  done
  for step in "${at_exit[@]}"; do "$step" "$status"; done
  if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
    echo "$(basename "$0"): the work folder is kept: $work"
  elif [ -z "${KEEP_WORK:-}" ]; then
    rm -rf "$work"
  fi
}
trap cleanup EXIT
cd "$work" || exit 1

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

# The simulated radios run at a higher priority than the tools: a radio on
# the bench answers in its own time whatever the PC does, while radiosim on a
# loaded machine can wait for the processor longer than the tools wait for an
# answer (40 cs for each character of the identification). A tool that waits
# for the processor finds the bytes when it wakes. Without the right to raise
# it (not root), as it is.
start_sim() {  # start_sim LINK OPTIONS...: a radiosim, stopped at the end; fails when it does not start
  local status=0
  start_radiosim "$bin/sim/radiosim" "$@" || status=$?
  sims+=("$radiosim_pid")
  renice -n -10 -p "$radiosim_pid" >/dev/null 2>&1
  return $status
}

# commanded FILE COMMAND: the radio has taken COMMAND (a line of its --commands FILE).
commanded() { grep -qx "$2" "$1" 2>/dev/null; }

# hold_lock FILE: another program, flock (its process $locker), holds FILE's
# lock from now until release_lock.
hold_lock() {
  rm -f "$work/release.fifo"
  mkfifo "$work/release.fifo"
  flock "$1" head -c 1 "$work/release.fifo" >/dev/null &
  locker=$!
  wait_until 10 locked "$1"
}
locked() { ! flock -n "$1" true; }  # locked FILE: another process holds FILE's lock
release_lock() { echo >"$work/release.fifo"; wait "$locker"; }
