#!/usr/bin/env bash
# Times a full radioprog run and a full radioread run through the POSIX
# driver against radiosim with line timing, and compares each with the time
# its characters and mandated pauses take on the line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/start_radiosim.sh"
bin=$root/build
[ -x "$bin/radioprog/radioprog" ] || "$root/scripts/build.sh" "$bin" >/dev/null
work=$(mktemp -d)
export XDG_STATE_HOME=$work/state  # the simulated radio's runs stay out of the technician's log
radiosim_pid=
trap 'kill "$radiosim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
cp "$root/examples/UNIT7.PER" .
start_radiosim "$bin/sim/radiosim" "$work/radio"
export RADIO_COM1=$work/radio

char=$(echo "10 / 1200" | bc -l)     # one character at 1200 baud
pulse=$(echo "10 / 300" | bc -l)     # the null pulse at 300 baud
# radioprog: U, G2, 8 blocks of 72, G7, G9 sent; >, 4 digits, 512 digits and one more received.
prog_limit=$(echo "(1 + 2 + 576 + 2 + 2 + 1 + 4 + 513) * $char + $pulse + 0.50 + 8 * 0.02 + 0.30" | bc -l)
# radioread: two conversations, each null pulse, U, >, G2, 4 digits, G9; the second also G7 and 513 back.
read_limit=$(echo "2 * (1 + 1 + 2 + 4 + 2) * $char + (2 + 513) * $char + 2 * ($pulse + 0.50)" | bc -l)

measure() {  # measure LIMIT COMMAND...: wall and CPU seconds of the command
  local limit=$1; shift
  local t0 t1 cpu
  t0=$(date +%s.%N)
  TIMEFORMAT='%U %S'
  cpu=$( { time "$@" </dev/null >/dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}')
  t1=$(date +%s.%N)
  local wall; wall=$(echo "$t1 - $t0" | bc -l)
  printf '%-10s wall %6.3f s  line limit %6.3f s  ratio %5.3f  cpu %6.3f s (%4.2f %% of wall)\n' \
    "$(basename "$1")" "$wall" "$limit" "$(echo "$wall / $limit" | bc -l)" "$cpu" "$(echo "100 * $cpu / $wall" | bc -l)"
}
measure "$prog_limit" "$bin/radioprog/radioprog" UNIT7.PER || true
measure "$read_limit" "$bin/radioread/radioread" READ.PER || true
