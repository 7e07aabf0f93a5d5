#!/usr/bin/env bash
# End-to-end tests of the tools' options through the POSIX serial driver
# against radiosims on pseudo-terminals, in plain-line mode.
# usage: options_end_to_end.sh BUILD-DIR EXAMPLES-DIR
# shellcheck source=tests/end_to_end_common.sh
source "$(dirname "$0")/end_to_end_common.sh" "$@"

start_sim "$work/radioA" --no-line-timing --image A.img --commands A.cmd
start_sim "$work/radioB" --no-line-timing --image B.img --commands B.cmd --read-digits 300
export RADIO_COM1=$work/radioA RADIO_COM2=$work/radioB
cp "$examples/UNIT7.PER" UNIT7.PER
sent_nothing() { [ ! -s "$1" ]; }

# Usage errors and help come before the port, the screen and the files.
"$read" -h </dev/null >help.txt 2>&1
check "radioread -h: status 0" [ $? -eq 0 ]
check "radioread -h: the usage" grep -q "^usage: radioread \[OPTION\]... PERSONALITY-FILE" help.txt
check "radioread -h: the port it would use" grep -q "^Port now: zel.ovr port 1, $work/radioA$" help.txt
check "radioread -h: and why" grep -q "^  $work/radioA: RADIO_COM1 names it$" help.txt
check "radioread -h: no file -h" [ ! -e ./-h ]
"$prog" --bogus UNIT7.PER </dev/null >bogus.txt 2>&1
check "unknown option: status 2" [ $? -eq 2 ]
check "unknown option: said" grep -q "^radioprog: unknown option '--bogus'" bogus.txt
"$bin/persprint/persprint" -x UNIT7.PER >/dev/null 2>&1
check "persprint unknown option: status 2" [ $? -eq 2 ]
"$bin/sim/radiosim" --conversations=0 >/dev/null 2>&1
check "radiosim value out of range: status 2" [ $? -eq 2 ]
check "usage errors: nothing sent to the radio" sent_nothing A.cmd
"$read" -- -h </dev/null 2>/dev/null
check "radioread -- -h: read into the file -h" [ "$(stat -c %s ./-h 2>/dev/null)" = 872 ]

# --port: that device instead of COM1.
RADIO_COM1=$work/none "$prog" -p "$work/radioA" UNIT7.PER </dev/null 2>port.txt
check "--port: status 0" [ $? -eq 0 ]
check "--port: on that device" grep -q "programmed and verified on $work/radioA$" port.txt

# -v: the trace between the plain lines; -q: only the last line.
"$read" -v VERBOSE.PER </dev/null 2>verbose.txt
check "-v: status 0" [ $? -eq 0 ]
check "-v: bytes on standard error" grep -q "sent     0x47 'G'" verbose.txt
check "-v: boxes as well" grep -q "Reading radio personality." verbose.txt
"$read" -q QUIET.PER </dev/null 2>quiet.txt
check "-q: status 0" [ $? -eq 0 ]
check "-q: only the last line" [ "$(cat quiet.txt)" = "radioread: QUIET.PER: read from the radio on $work/radioA and saved" ]

# -q on a terminal too: the plain lines, only the last one here.
TERM=xterm timeout 20 script -qfec "$read -q TTYQUIET.PER" /dev/null </dev/null >tty-quiet.txt
check "-q on a terminal: no boxes" [ "$(grep -cF $'\e[?1049h' tty-quiet.txt)" -eq 0 ]
check "-q on a terminal: the last line" grep -q "^radioread: TTYQUIET.PER: read from the radio on $work/radioA and saved" tty-quiet.txt

# -v with the boxes on a terminal: the trace goes into a file named at the end.
TERM=xterm TMPDIR=$work timeout 20 script -qfec "$prog -v UNIT7.PER" /dev/null </dev/null >tty-verbose.txt
trace_file=$(grep -ao "the trace is in $work/radio-trace-[A-Za-z0-9]*\.txt" tty-verbose.txt | head -n 1 | sed 's/^the trace is in //')
check "-v on a terminal: the trace file named" [ -n "$trace_file" ]
check "-v on a terminal: the bytes in it" grep -q "sent     0x47 'G'" "${trace_file:-/dev/null}"

# --check: the blocks that would be sent; nothing sent, nothing changed.
: >A.cmd
cp UNIT7.PER CHECK.PER
"$prog" --check CHECK.PER </dev/null >blocks.txt 2>check.txt
check "--check: status 0" [ $? -eq 0 ]
check "--check: eight blocks" [ "$(grep -c '^G120[0-9A-F]\{4\}[0-9A-F]\{64\}  checksum [0-9A-F]\{2\}$' blocks.txt)" -eq 8 ]
check "--check: the last at 00E0" grep -q "^G12000E0" blocks.txt
check "--check: nothing sent" sent_nothing A.cmd
check "--check: file unchanged" cmp -s CHECK.PER UNIT7.PER

# --compare: the radio holds UNIT7 now; a file that differs in one tone.
"$read" --compare UNIT7.PER </dev/null >same.txt 2>same-err.txt
check "--compare same: status 0" [ $? -eq 0 ]
check "--compare same: no fields" [ ! -s same.txt ]
cp UNIT7.PER TONE.PER
printf '\x00\x00\x00\x00\x00\x4a\x93\x40' | dd of=TONE.PER bs=1 seek=382 conv=notrunc 2>/dev/null
"$read" --compare TONE.PER </dev/null >differs.txt 2>differs-err.txt
check "--compare differs: status 5" [ $? -eq 5 ]
check "--compare differs: the one field" [ "$(cut -d: -f1 differs.txt)" = "tone_table.1.tone_a_hz" ]
check "--compare differs: both values" grep -q "^tone_table.1.tone_a_hz: file 1234.5[0-9]*, radio " differs.txt
check "--compare differs: said" grep -q "differs in 1 field$" differs-err.txt

# --identify: one line, nothing saved.
"$read" --identify </dev/null >id.txt 2>/dev/null
check "--identify: status 0" [ $? -eq 0 ]
check "--identify: the line" [ "$(cat id.txt)" = "$work/radioA: radio type 35, software version 12" ]

# --backup from a radio whose read fails: nothing written.
: >B.cmd
cp "$examples/UHF460.PER" NEW.PER
cp NEW.PER NEW.orig
"$prog" --port "$work/radioB" --backup OLD.PER NEW.PER </dev/null 2>backup.txt
check "--backup failed read: status 4" [ $? -eq 4 ]
check "--backup failed read: no backup" [ ! -e OLD.PER ]
check "--backup failed read: no write block sent" [ "$(grep -c '^G1' B.cmd)" -eq 0 ]
check "--backup failed read: file unchanged" cmp -s NEW.PER NEW.orig
check "--backup failed read: said" grep -q "NEW.PER not programmed: nothing was written" backup.txt
"$prog" --backup OLD.PER NEW.PER </dev/null 2>backup-ok.txt
check "--backup: status 0" [ $? -eq 0 ]
check "--backup: what radio A held" cmp -s <("$bin/persprint/persprint" OLD.PER | grep -v "^Personality: ") \
  <("$bin/persprint/persprint" VERBOSE.PER | grep -v "^Personality: ")

# --list-ports: both pseudo-terminals with their roles; one this user may not
# open; one another program holds.
pts_a=$(readlink -f "$work/radioA")
pts_b=$(readlink -f "$work/radioB")
"$prog" --list-ports >ports.txt 2>&1
check "--list-ports: status 0" [ $? -eq 0 ]
check "--list-ports: port 1" grep -q "^$pts_a  pseudo-terminal  may be opened  free.*  zel.ovr port 1 (the tools' port now)$" ports.txt
check "--list-ports: port 2" grep -q "^$pts_b  pseudo-terminal  may be opened  free.*  zel.ovr port 2$" ports.txt
hold_lock "$pts_b"
"$read" --list-ports >held.txt 2>&1
check "--list-ports: held" grep -q "^$pts_b  pseudo-terminal  may be opened  held by another program" held.txt
release_lock
if [ "$(id -u)" -eq 0 ]; then
  chmod 620 "$pts_a"
  RADIO_COM1=$pts_a setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$(tools_for_nobody radioread/radioread)/radioread/radioread" --list-ports >denied.txt 2>&1
else
  chmod 000 "$pts_a"
  "$read" --list-ports >denied.txt 2>&1
  chmod 620 "$pts_a"
fi
check "--list-ports: may not open" grep -q "^$pts_a  pseudo-terminal  may not be opened: " denied.txt
# A device named for a port that cannot be one is listed with the reason.
mkfifo port.fifo
for named in "/dev/null  cannot be a port: no serial device" "$work/port.fifo  cannot be a port: a FIFO, no serial device" \
    "$work  cannot be a port: a folder, no serial device" "$work/gone  cannot be a port: does not exist"; do
  RADIO_COM2=${named%%  *} "$read" --list-ports >named.txt 2>&1
  check "--list-ports: ${named%%  *} with its reason" grep -qx "$named  zel.ovr port 2" named.txt
done
ln -s "$work/gone" dangling
RADIO_COM1=$work/dangling "$read" -h >dangling.txt 2>&1
check "-h: a dangling device said" grep -qx "  $work/dangling: RADIO_COM1 names it, but it does not exist" dangling.txt

# --port simulated keeps what the simulated radio holds in the tools' state
# folder: a read gives back what was programmed; without the file the radio
# is a fresh one.
state=$XDG_STATE_HOME/radioprog/simulated-radio.img
"$prog" --port simulated UNIT7.PER </dev/null >/dev/null 2>sim-prog.txt
check "simulated: programmed" [ $? -eq 0 ]
check "simulated: its 256 bytes kept" [ "$(stat -c %s "$state")" = 256 ]
"$read" --port simulated --compare UNIT7.PER </dev/null >/dev/null 2>sim-compare.txt
check "simulated: a read gives back what was programmed" [ $? -eq 0 ]
"$read" --port simulated --image SIM.img SIM.PER </dev/null >/dev/null 2>sim-read.txt
check "simulated: the image read is the one kept" cmp -s SIM.img "$state"
rm "$state"
"$read" --port simulated --compare UNIT7.PER </dev/null >/dev/null 2>sim-fresh.txt
check "simulated: a fresh radio without the file" [ $? -eq 5 ]
head -c 100 /dev/zero >"$state"
"$read" --port simulated --identify </dev/null >/dev/null 2>sim-broken.txt
check "simulated: a broken state said, the run goes on" [ $? -eq 0 ]
check "simulated: the warning" grep -qx "radioread: warning: the simulated radio's $state is no radio image (not 256 bytes); it starts as a fresh radio" sim-broken.txt
check "simulated: the state made whole again" [ "$(stat -c %s "$state")" = 256 ]

finish options-end-to-end
