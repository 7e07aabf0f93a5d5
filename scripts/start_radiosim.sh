# shellcheck shell=bash
# shellcheck disable=SC2034  # radiosim_pid and radiosim_device are the caller's
# Sourced by the scripts that run the tools against a simulated radio.
#
# start_radiosim RADIOSIM LINK [OPTION]...: starts the radiosim program with
# --link LINK and the options in the background, its standard error into
# LINK.err, and waits until it has made the link (it says its device on
# standard output once the link is there). radiosim_pid is its process (set
# also on a failure, for the caller's cleanup) and radiosim_device its
# pseudo-terminal. Returns 1, with what radiosim said, when it ends first or
# has not made the link within RADIOSIM_START_SECONDS (10).
start_radiosim() {
  local program=$1 link=$2
  shift 2
  local started=$link.started
  rm -f "$started"
  mkfifo "$started" || return 1
  "$program" --link "$link" "$@" >"$started" 2>"$link.err" &
  radiosim_pid=$!
  radiosim_device=
  local status=0
  read -r -t "${RADIOSIM_START_SECONDS:-10}" radiosim_device <"$started" || status=$?
  rm -f "$started"
  [ -n "$radiosim_device" ] && [ -e "$link" ] && return 0
  local why="ended before making $link"
  [ "$status" -le 128 ] || why="made no $link within ${RADIOSIM_START_SECONDS:-10} s"  # read timed out
  echo "radiosim $why: $(cat "$link.err" 2>/dev/null)" >&2
  return 1
}
