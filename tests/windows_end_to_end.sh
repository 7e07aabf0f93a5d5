#!/usr/bin/env bash
# windows_end_to_end.sh LINUX-BUILD WINDOWS-BUILD EXAMPLES-DIR: the Windows
# tools under wine (WINEPREFIX set, its server running) against radiosim of the
# Linux build on a pseudo-terminal that the prefix sees as COM5; every saved
# file, report, document, radio image and the radio's commands are compared
# with what the Linux tools give for the same inputs.
set -uo pipefail
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
examples=$(cd "$3" && pwd)
: "${WINEPREFIX:?the wine prefix}"
records=${RADIO_WINDOWS_RECORDS:-200}       # generated records, printed and converted
programmed=${RADIO_WINDOWS_PROGRAMMED:-40}  # of those, programmed and read back
work=$(mktemp -d)
export XDG_STATE_HOME=$work/state LOCALAPPDATA=
sims=()
passed=0
failed=0
cleanup() { for p in "${sims[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -f "$WINEPREFIX/dosdevices/com5"; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
mkdir -p lin win in

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
same() { cmp -s "$1" "$2"; }
wine_tool() { local tool=$1; shift; wine "$windows/$tool/$tool.exe" "$@"; }

start_sim() {  # start_sim LINK OPTIONS...
  local link=$1; shift
  "$linux/sim/radiosim" --link "$link" "$@" >/dev/null 2>>"$work/radiosim.err" &
  sims+=($!)
  for _ in $(seq 50); do [ -e "$link" ] && return 0; sleep 0.1; done
  echo "radiosim did not make $link" >&2
  return 1
}

cp "$examples"/*.PER in/
"$linux/tests/generate_records" "$records" 20 in || exit 1
inputs=(in/*.PER)

# The two radios: one for each build, the same faults (none) and timing.
start_sim "$work/linux-radio" --image lin/radio.img --commands lin/commands.txt --no-line-timing || exit 1
start_sim "$WINEPREFIX/dosdevices/com5" --image win/radio.img --commands win/commands.txt --no-line-timing || exit 1
export RADIO_COM1

# Printing and converting: every example and generated record.
for f in "${inputs[@]}"; do
  n=$(basename "$f" .PER)
  "$linux/persprint/persprint" "$f" "lin/$n.txt" 2>/dev/null
  wine_tool persprint "$f" "win/$n.txt" 2>/dev/null
  "$linux/persedit/persedit" export "$f" "lin/$n.toml" 2>/dev/null
  wine_tool persedit export "$f" "win/$n.toml" 2>/dev/null
  wine_tool persedit import "win/$n.toml" "win/$n.back.PER" 2>/dev/null
  check "$n: the report" same "lin/$n.txt" "win/$n.txt"
  check "$n: the TOML document" same "lin/$n.toml" "win/$n.toml"
  check "$n: imported back" same "$f" "win/$n.back.PER"
done
# Standard output in binary: the report's line feeds and form feed as they are.
"$linux/persprint/persprint" in/UNIT7.PER >lin/stdout.txt 2>/dev/null
wine_tool persprint in/UNIT7.PER >win/stdout.txt 2>/dev/null
check "the report on standard output" same lin/stdout.txt win/stdout.txt
"$linux/persedit/persedit" export --json in/UNIT7.PER >lin/unit7.json 2>/dev/null
wine_tool persedit export --json in/UNIT7.PER >win/unit7.json 2>/dev/null
check "the JSON document on standard output" same lin/unit7.json win/unit7.json

# Programming and reading through the two radios: the examples and the first
# of the generated records.
program=("$examples"/*.PER)
for i in $(seq 1 "$programmed"); do program+=("$(printf 'in/GEN%04d.PER' "$i")"); done
for f in "${program[@]}"; do
  n=$(basename "$f" .PER)
  cp "$f" "lin/$n.PER"
  cp "$f" "win/$n.PER"
  RADIO_COM1=$work/linux-radio "$linux/radioprog/radioprog" -q -y --no-log "lin/$n.PER" >/dev/null 2>"lin/$n.prog.err"
  lin_status=$?
  RADIO_COM1=COM5 wine_tool radioprog -q -y --no-log "win/$n.PER" >/dev/null 2>"win/$n.prog.err"
  win_status=$?
  check "$n: radioprog's status ($lin_status)" [ "$lin_status" = "$win_status" ]
  check "$n: the saved file" same "lin/$n.PER" "win/$n.PER"
  check "$n: the radio's memory" same lin/radio.img win/radio.img
  RADIO_COM1=$work/linux-radio "$linux/radioread/radioread" -q -y --no-log "lin/$n.read.PER" >/dev/null 2>&1
  RADIO_COM1=COM5 wine_tool radioread -q -y --no-log "win/$n.read.PER" >/dev/null 2>&1
  check "$n: the file read" same "lin/$n.read.PER" "win/$n.read.PER"
done
check "radiosim saw the same conversations" same lin/commands.txt win/commands.txt
check "the conversations were had" [ -s win/commands.txt ]

# --port names a COM port as Windows does; a second tool on a port in use is refused.
wine_tool radioread -q -y --no-log --port '\\.\COM5' win/port.PER >/dev/null 2>&1
check "--port \\\\.\\COM5" same win/port.PER "lin/$(basename "${program[-1]}" .PER).read.PER"
kill "${sims[1]}"; wait "${sims[1]}" 2>/dev/null
start_sim "$WINEPREFIX/dosdevices/com5" --image win/radio.img || exit 1
cp in/UNIT7.PER win/busy.PER
RADIO_COM1=COM5 wine_tool radioprog -q -y --no-log win/busy.PER >/dev/null 2>win/busy.err &
busy=$!
sleep 3
RADIO_COM1=COM5 wine_tool radioread -q -y --no-log win/second.PER >/dev/null 2>win/second.err
second=$?
check "a second tool on COM5 is refused (status 3)" [ "$second" = 3 ]
check "and told the port is in use" grep -q "COM5: in use by another program" win/second.err
wait "$busy"
check "while the first programs the radio" [ $? = 0 ]

echo "windows_end_to_end: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
