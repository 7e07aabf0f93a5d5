#!/usr/bin/env bash
# Times a full radioprog run and a full radioread run through the POSIX
# driver against radiosim with line timing, and compares each with the time
# its characters and mandated pauses take on the line.
#
# bench_line.sh --wine [WINDOWS-BUILD]: the same with the Windows tools
# (build-windows by default) under wine, in a prefix of its own made for the
# run, radiosim on its COM5; the time includes wine starting the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/start_radiosim.sh
source "$root/scripts/start_radiosim.sh"
bin=$root/build
windows=
if [ "${1:-}" = --wine ]; then windows=$(cd "${2:-$root/build-windows}" && pwd); fi
[ -x "$bin/radioprog/radioprog" ] || "$root/scripts/build.sh" "$bin" >/dev/null
work=$(mktemp -d)
export XDG_STATE_HOME=$work/state  # the simulated radio's runs stay out of the technician's log
radiosim_pid=
stop() {
  kill "$radiosim_pid" 2>/dev/null || true
  [ -z "$windows" ] || wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
cd "$work"
cp "$root/examples/UNIT7.PER" .
if [ -n "$windows" ]; then
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX"
  wineserver -p 2>/dev/null  # stays up between the programs, as for a technician's console
  wineboot -i >/dev/null 2>&1
  start_radiosim "$bin/sim/radiosim" "$WINEPREFIX/dosdevices/com5"
  export RADIO_COM1=COM5
  radioprog=(wine "$windows/radioprog/radioprog.exe")
  radioread=(wine "$windows/radioread/radioread.exe")
  wine "$windows/radioprog/radioprog.exe" --version >/dev/null 2>&1  # the first start loads wine itself
else
  start_radiosim "$bin/sim/radiosim" "$work/radio"
  export RADIO_COM1=$work/radio
  radioprog=("$bin/radioprog/radioprog")
  radioread=("$bin/radioread/radioread")
fi

char=$(echo "10 / 1200" | bc -l)     # one character at 1200 baud
pulse=$(echo "10 / 300" | bc -l)     # the null pulse at 300 baud
# radioprog: U, G2, 8 blocks of 72, G7, G9 sent; >, 4 digits, 512 digits and one more received.
prog_limit=$(echo "(1 + 2 + 576 + 2 + 2 + 1 + 4 + 513) * $char + $pulse + 0.50 + 8 * 0.02 + 0.30" | bc -l)
# radioread: two conversations, each null pulse, U, >, G2, 4 digits, G9; the second also G7 and 513 back.
read_limit=$(echo "2 * (1 + 1 + 2 + 4 + 2) * $char + (2 + 513) * $char + 2 * ($pulse + 0.50)" | bc -l)

measure() {  # measure NAME LIMIT COMMAND...: wall and CPU seconds of the command
  local name=$1 limit=$2; shift 2
  local t0 t1 cpu
  t0=$(date +%s.%N)
  TIMEFORMAT='%U %S'
  cpu=$( { time "$@" </dev/null >/dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}')
  t1=$(date +%s.%N)
  local wall; wall=$(echo "$t1 - $t0" | bc -l)
  printf '%-10s wall %6.3f s  line limit %6.3f s  ratio %5.3f  cpu %6.3f s (%4.2f %% of wall)\n' \
    "$name" "$wall" "$limit" "$(echo "$wall / $limit" | bc -l)" "$cpu" "$(echo "100 * $cpu / $wall" | bc -l)"
}
measure radioprog "$prog_limit" "${radioprog[@]}" UNIT7.PER || true
measure radioread "$read_limit" "${radioread[@]}" READ.PER || true
