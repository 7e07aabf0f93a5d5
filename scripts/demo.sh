#!/usr/bin/env bash
# The main job on a simulated radio: builds, starts radiosim, programs it from
# an example personality, reads it back into a new file and prints that file.
# In a terminal the message boxes show; without one they are plain lines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/start_radiosim.sh
source "$root/scripts/start_radiosim.sh"
"$root/scripts/install-deps.sh" build
echo "Building radioprog, radioread, persprint and radiosim in build/ ..."
RADIO_BUILD_TARGETS="radioprog radioread persprint radiosim" "$root/scripts/build.sh" "$root/build" >/dev/null
echo "Built."
bin=$root/build
work=$(mktemp -d)
export XDG_STATE_HOME=$work/state  # the simulated radio's runs stay out of the technician's log
radiosim_pid=
trap 'kill "$radiosim_pid" 2>/dev/null || true; wait "$radiosim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root/examples/UNIT7.PER" "$work/"
cd "$work"
start_radiosim "$bin/sim/radiosim" "$work/radio" --image "$work/radio.img"
export RADIO_COM1=$work/radio

echo "== radioprog UNIT7.PER"
status=0; "$bin/radioprog/radioprog" UNIT7.PER || status=$?
echo "radioprog exit status $status (0: programmed and verified)"
[ "$status" -eq 0 ]
echo "== radioread READBACK.PER"
status=0; "$bin/radioread/radioread" READBACK.PER || status=$?
echo "radioread exit status $status (0: read and saved)"
[ "$status" -eq 0 ]
echo "== persprint READBACK.PER"
"$bin/persprint/persprint" READBACK.PER
echo
