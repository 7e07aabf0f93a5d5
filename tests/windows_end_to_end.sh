#!/usr/bin/env bash
# windows_end_to_end.sh LINUX-BUILD WINDOWS-BUILD EXAMPLES-DIR: the Windows
# tools under wine (WINEPREFIX set, its server running) against radiosim of the
# Linux build on a pseudo-terminal that the prefix sees as COM5; every saved
# file, report, document, radio image and the radio's commands are compared
# with what the Linux tools give for the same inputs. When a check fails, the
# work folder stays, with every tool's standard error and radiosim's, and the
# script names it.
# shellcheck source=tests/wine_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_run.sh"
windows=$(cd "$2" && pwd)
# shellcheck source=tests/end_to_end_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/end_to_end_common.sh" "$1" "$3"
linux=$bin
: "${WINEPREFIX:?the wine prefix}"
records=${RADIO_WINDOWS_RECORDS:-200}       # generated records, printed and converted
programmed=${RADIO_WINDOWS_PROGRAMMED:-200}  # of those, programmed and read back
export LOCALAPPDATA=
# The radiosims' links in the prefix go at the end; their standard error,
# which sits beside them, stays with a kept work folder.
windows_links_removed() {
  if [ "$1" -ne 0 ] || [ "$failed" -ne 0 ]; then
    mkdir -p "$work/radiosim"
    cp "$WINEPREFIX"/dosdevices/com*.err "$work/radiosim/" 2>/dev/null
    echo "windows_end_to_end: each tool's standard error is beside its output, radiosim's in radiosim/, the Windows tools' statuses other than 0 in wine-statuses.txt"
  fi
  rm -f "$WINEPREFIX/dosdevices/com5"
}
at_exit+=(windows_links_removed)
mkdir -p lin win in

same() { cmp -s "$1" "$2"; }
wine_notes=$work/wine-statuses.txt
wine_tool() { local tool=$1; shift; wine_run "$windows/$tool/$tool.exe" "$@"; }  # wine_tool TOOL ARG...

cp "$examples"/*.PER in/
"$linux/tests/generate_records" "$records" 20 in || exit 1
# Records holding a negative NaN, as a damaged or hand-made file may: the
# report prints the special value, the document and the file keep its sign.
negative_nan() {  # negative_nan FROM TO OFFSET: a copy with the double at OFFSET a NaN with its sign set
  cp "$1" "$2" && printf '\0\0\0\0\0\0\370\377' | dd of="$2" bs=1 seek="$3" conv=notrunc status=none
}
negative_nan in/UNIT7.PER in/NEGNAN_TONE.PER 382  # tone table A, its first tone
negative_nan in/UNIT7.PER in/NEGNAN_FREQ.PER 22   # channel 1, its receive frequency
inputs=(in/*.PER)

# Printing and converting: every example and generated record.
for f in "${inputs[@]}"; do
  n=$(basename "$f" .PER)
  "$linux/persprint/persprint" "$f" "lin/$n.txt" 2>"lin/$n.txt.err"
  wine_tool persprint "$f" "win/$n.txt" 2>"win/$n.txt.err"
  "$linux/persedit/persedit" export "$f" "lin/$n.toml" 2>"lin/$n.toml.err"
  wine_tool persedit export "$f" "win/$n.toml" 2>"win/$n.toml.err"
  wine_tool persedit import "win/$n.toml" "win/$n.back.PER" 2>"win/$n.back.err"
  check "$n: the report" same "lin/$n.txt" "win/$n.txt"
  check "$n: the TOML document" same "lin/$n.toml" "win/$n.toml"
  check "$n: imported back" same "$f" "win/$n.back.PER"
done
# Standard output in binary: the report's line feeds and form feed as they are.
"$linux/persprint/persprint" in/UNIT7.PER >lin/stdout.txt 2>lin/stdout.err
wine_tool persprint in/UNIT7.PER >win/stdout.txt 2>win/stdout.err
check "the report on standard output" same lin/stdout.txt win/stdout.txt
"$linux/persedit/persedit" export --json in/UNIT7.PER >lin/unit7.json 2>lin/unit7.json.err
wine_tool persedit export --json in/UNIT7.PER >win/unit7.json 2>win/unit7.json.err
check "the JSON document on standard output" same lin/unit7.json win/unit7.json

# Programming and reading: the examples and the first of the generated
# records, in lanes side by side (a run waits for the radio most of its time).
# Each lane has two radios, one for each build, with the same timing; the
# Windows one is COM5, COM6, ... (COM10 and above only as \\.\COMn).
lanes=${RADIO_WINDOWS_LANES:-16}
program=("$examples"/*.PER)
for i in $(seq 1 "$programmed"); do program+=("$(printf 'in/GEN%04d.PER' "$i")"); done
for lane in $(seq 1 "$lanes"); do
  mkdir -p "lin/$lane" "win/$lane"
  start_sim "$work/linux-radio-$lane" --image "lin/$lane/radio.img" --commands "lin/$lane/commands.txt" --no-line-timing || exit 1
  start_sim "$WINEPREFIX/dosdevices/com$((4 + lane))" --image "win/$lane/radio.img" --commands "win/$lane/commands.txt" \
    --no-line-timing || exit 1
done

program_lane() {  # program_lane LANE FILE...: one line "ok NAME" or "FAILED: NAME" per check
  local lane=$1; shift
  local port="COM$((4 + lane))" f n lin_status win_status
  [ $((4 + lane)) -ge 10 ] && port="\\\\.\\$port"
  for f in "$@"; do
    n=$(basename "$f" .PER)
    cp "$f" "lin/$lane/$n.PER"
    cp "$f" "win/$lane/$n.PER"
    RADIO_COM1=$work/linux-radio-$lane "$linux/radioprog/radioprog" -q -y --no-log "lin/$lane/$n.PER" >/dev/null 2>"lin/$lane/$n.err" &
    RADIO_COM1=$port wine_tool radioprog -q -y --no-log "win/$lane/$n.PER" >/dev/null 2>"win/$lane/$n.err"
    win_status=$?
    wait $!
    lin_status=$?
    result "$n: radioprog's status on $port ($lin_status on Linux, $win_status; lin/$lane/$n.err, win/$lane/$n.err)" \
      [ "$lin_status" = "$win_status" ]
    result "$n: the saved file" same "lin/$lane/$n.PER" "win/$lane/$n.PER"
    result "$n: the radio's memory" same "lin/$lane/radio.img" "win/$lane/radio.img"
    RADIO_COM1=$work/linux-radio-$lane "$linux/radioread/radioread" -q -y --no-log "lin/$lane/$n.read.PER" >/dev/null \
      2>"lin/$lane/$n.read.err" &
    RADIO_COM1=$port wine_tool radioread -q -y --no-log "win/$lane/$n.read.PER" >/dev/null 2>"win/$lane/$n.read.err"
    win_status=$?
    wait $!
    lin_status=$?
    result "$n: radioread's status on $port ($lin_status on Linux, $win_status; lin/$lane/$n.read.err, win/$lane/$n.read.err)" \
      [ "$lin_status" = "$win_status" ]
    result "$n: the file read" same "lin/$lane/$n.read.PER" "win/$lane/$n.read.PER"
  done
  result "lane $lane: radiosim saw the same conversations" same "lin/$lane/commands.txt" "win/$lane/commands.txt"
}
result() { local name=$1; shift; if "$@"; then echo "ok $name"; else echo "FAILED: $name"; fi; }

pids=()
for lane in $(seq 1 "$lanes"); do
  share=()
  for ((i = lane - 1; i < ${#program[@]}; i += lanes)); do share+=("${program[i]}"); done
  program_lane "$lane" "${share[@]}" >"lane$lane.results" &
  pids+=($!)
done
wait "${pids[@]}"
for lane in $(seq 1 "$lanes"); do
  grep '^FAILED' "lane$lane.results"
  passed=$((passed + $(grep -c '^ok' "lane$lane.results")))
  failed=$((failed + $(grep -c '^FAILED' "lane$lane.results")))
done
check "the conversations were had" [ -s win/1/commands.txt ]

# --port names a COM port as Windows does.
wine_tool radioread -q -y --no-log --port '\\.\COM5' win/port.PER >/dev/null 2>win/port.err
RADIO_COM1=$work/linux-radio-1 "$linux/radioread/radioread" -q -y --no-log lin/port.PER >/dev/null 2>lin/port.err
check "--port \\\\.\\COM5" same lin/port.PER win/port.PER

# --port simulated: the radio built into the tools, no COM port opened, and
# the outcome and the log say so.
cp in/UNIT7.PER win/simulated.PER
wine_tool radioprog -q -y --log "Z:${work//\//\\}\\win\\simulated.jsonl" --port simulated win/simulated.PER \
  >/dev/null 2>win/simulated.err
check "--port simulated: radioprog ends well" [ $? = 0 ]
check "and says no real radio was touched" grep -qx \
  "radioprog: win/simulated.PER: programmed and verified on the simulated radio's line; no real radio was touched" \
  <(tr -d '\r' <win/simulated.err)
check "the log marks it" grep -q '"device":"the simulated radio.s line","device_by_id":null,"simulated":true,' \
  win/simulated.jsonl
wine_tool radioread -q -y --no-log --port simulated --identify >win/simulated.id 2>win/simulated.id.err
check "--port simulated: radioread identifies the radio" grep -q "^the simulated radio's line: radio type 35" \
  <(tr -d '\r' <win/simulated.id)

# A document Notepad saved as ANSI: read in the code page of the prefix, and said.
printf 'band = 2\n# J\366rg\n' >win/ansi.toml
wine_tool persedit import win/ansi.toml win/ansi.PER >/dev/null 2>win/ansi.err
check "an ANSI document: imported" [ $? = 0 ]
check "an ANSI document: said so" grep -q "^persedit: warning: win/ansi.toml: is not UTF-8: read in this system's ANSI code page ([0-9]*, what Notepad calls ANSI)" \
  <(tr -d '\r' <win/ansi.err)

# A read-only file: its attribute said with how to clear it, before any port;
# radioprog, which can do without the save, names --no-save and programs with it.
cp in/UNIT7.PER win/readonly.PER
chmod a-w win/readonly.PER  # the prefix sees the Read-only attribute
read_only="win/readonly.PER: Permission denied: the file's Read-only attribute is set (clear it in the file's Properties, or with attrib -r)"
for run in "radioprog -q -y --no-log --port simulated win/readonly.PER|6|; or give --no-save to program the radio without saving the file" \
           "radioread -q -y --no-log --port simulated win/readonly.PER|6|" "persedit set win/readonly.PER band=1|2|"; do
  IFS='|' read -r command status way_round <<<"$run"
  # shellcheck disable=SC2086  # the command's words
  wine_tool ${command} >/dev/null 2>win/readonly.err
  check "read-only: $command: status $status" [ $? = "$status" ]
  check "read-only: $command: the attribute said" [ "$(tr -d '\r' <win/readonly.err)" = "${command%% *}: $read_only$way_round" ]
done
wine_tool radioprog -q -y --no-log --port simulated --no-save win/readonly.PER >/dev/null 2>win/readonly.err
check "read-only: radioprog --no-save programs from it" [ $? = 0 ]
check "read-only: the file as it was" same in/UNIT7.PER win/readonly.PER
chmod u+w win/readonly.PER

# A radio that does not answer, and one whose line goes away in the middle
# of a read: the same statuses and outcomes as on Linux, no file changed or made.
start_sim "$WINEPREFIX/dosdevices/com3" --silent || exit 1
start_sim "$work/linux-silent" --silent || exit 1
cp in/UNIT7.PER win/silent.PER
cp in/UNIT7.PER lin/silent.PER
RADIO_COM1=COM3 wine_tool radioprog -q -y --no-log win/silent.PER >/dev/null 2>win/silent.err
win_status=$?
RADIO_COM1=$work/linux-silent "$linux/radioprog/radioprog" -q -y --no-log lin/silent.PER >/dev/null 2>lin/silent.err
check "no answer on COM3: status 4 as on Linux" [ "$win_status/$?" = 4/4 ]
check "and said so" grep -q "^radioprog: COM3: the radio did not answer; win/silent.PER: the radio was not changed$" win/silent.err
check "the file as it was" same in/UNIT7.PER win/silent.PER
lose_line() {  # lose_line LINK TOOL-COMMAND...: the line's radiosim killed during the read; the status
  local link=$1; shift
  rm -f "$link.cmd"
  start_radiosim "$linux/sim/radiosim" "$link" --image "$work/lost.img" --commands "$link.cmd" || return 1
  local sim=$radiosim_pid
  "$@" &
  local tool=$!
  wait_until 30 commanded "$link.cmd" G7
  kill -KILL "$sim"
  wait "$sim" 2>/dev/null
  wait "$tool"
}
RADIO_COM1=COM2 lose_line "$WINEPREFIX/dosdevices/com2" wine_tool radioread -q -y --no-log \
  win/lost.PER >/dev/null 2>win/lost.err
win_status=$?
RADIO_COM1=$work/linux-lost lose_line "$work/linux-lost" "$linux/radioread/radioread" -q -y --no-log lin/lost.PER \
  >/dev/null 2>lin/lost.err
lin_status=$?
check "a line lost mid-read: status 4 as on Linux" [ "$win_status/$lin_status" = 4/4 ]
check "said as lost" grep -q "^radioread: COM2: the device was lost: .*; win/lost.PER: nothing was saved$" win/lost.err
check "and no file made" [ ! -e win/lost.PER ]

# --list-ports: the COM ports the prefix has, which is COM1 and COM2 now.
RADIO_COM1=COM5 RADIO_COM2=COM99 wine_tool radioprog --list-ports >win/ports.txt 2>&1
check "--list-ports names COM5 as zel.ovr port 1" grep -q "^COM5  .*  may be opened  free  zel.ovr port 1 (the tools' port now)$" win/ports.txt
check "and a COM port that is not there" grep -q "^COM99  cannot be a port: does not exist  zel.ovr port 2$" win/ports.txt

# A run at the radio's own line speed on COM4: its time and the CPU it takes
# (the line needs 10.06 s for a programming run).
start_sim "$WINEPREFIX/dosdevices/com4" --image win/timed.img --commands win/timed.cmd || exit 1
cp in/UNIT7.PER win/timed.PER
( TIMEFORMAT="%R s, CPU %U s user + %S s system (%P%%)"
  time RADIO_COM1=COM4 wine_tool radioprog -q -y --no-log win/timed.PER >/dev/null 2>win/timed.err ) 2>win/timed.time
check "a programming run at the line's speed" [ $? = 0 ]
echo "a programming run at 1200 baud under wine: $(cat win/timed.time)"

# hold NAME TEXT PORT TOOL ARG...: the Windows TOOL started in the background
# on PORT (its RADIO_COM1), its input the pipe win/NAME.in (held open until
# `release`), all it says in win/NAME.out; returns once it has said TEXT
# (true) or ended (false). holder is its process. It is started by wine
# itself, as wine_run shows a program's standard error only when it ends; a
# start that Wine failed (see wine_run) is tried again.
hold() {
  local name=$1 text=$2 port=$3 tool=$4 attempt
  shift 4
  rm -f "win/$name.in" && mkfifo "win/$name.in"
  for attempt in 1 2 3; do
    RADIO_COM1=$port WINEDEBUG=-all,err+all wine "$windows/$tool/$tool.exe" "$@" <"win/$name.in" >"win/$name.out" 2>&1 &
    holder=$!
    exec {holder_input}>"win/$name.in"
    wait_until 60 said_or_ended "$text" "win/$name.out" "$holder"
    if grep -qF "$text" "win/$name.out"; then return 0; fi
    grep -q "wine: failed to map the shared user data" "win/$name.out" || return 1
    echo "$tool.exe $*: Wine did not start it (try $attempt): $(cat "win/$name.out")" >>"$wine_notes"
    release
  done
  return 1
}
said_or_ended() { grep -qF "$1" "$2" || ! running "$3"; }  # said_or_ended TEXT FILE PID
release() { exec {holder_input}>&-; wait "$holder"; }  # release: the holder's input ends; its status

# A port a tool holds: a second tool there is refused.
# The holder waits at a question with the port open.
start_sim "$WINEPREFIX/dosdevices/com6" || exit 1
cp in/ALTHW.PER win/port-held.PER
check "a tool that holds COM6 at its question" \
  hold port-held "Is Alt. REF.OSC installed?" COM6 radioprog --no-log win/port-held.PER
RADIO_COM1=COM6 wine_tool radioread -q -y --no-log win/second.PER >/dev/null 2>win/second.err
check "a second tool on COM6 is refused (status 3)" [ $? = 3 ]
check "and told the port is in use" grep -q "^radioread: COM6: in use by another program" win/second.err
release
check "the holder declines when its input ends" [ $? = 1 ]

# A file a tool holds, programmed on another port or edited: its holder and
# process named, as on Linux (the Restart Manager names nobody under Wine).
# The holder waits at its port's error, the file locked: the checks begin
# once it has said that error, so no edit can take the file before it.
cp in/UNIT7.PER win/held.PER
check "a tool that holds its file at its port's error" \
  hold file-held "Failed to initialize Comm Port.  COM77: " COM77 radioprog --no-log win/held.PER
wine_tool persedit set win/held.PER band=1 2>win/held-edit.err
check "persedit on a file a tool holds: status 2" [ $? = 2 ]
check "and told who holds it" \
  grep -q "^persedit: win/held.PER: in use by another program: radioprog.exe (pid [0-9]*)$" win/held-edit.err
RADIO_COM1=COM5 wine_tool radioprog -q -y --no-log win/held.PER >/dev/null 2>win/held-program.err
check "a second tool on the file the first holds: status 6" [ $? = 6 ]
check "and told the same holder" \
  grep -qF "$(sed -n 's/.*in use by another program: //p' win/held-edit.err)" win/held-program.err
release
check "the holder ends at its port's error when its input does" [ $? = 3 ]
check "the file as it was" same in/UNIT7.PER win/held.PER

# A start tried again is said even when everything passed.
grep "Wine did not start it" wine-statuses.txt 2>/dev/null
finish windows_end_to_end
