#!/usr/bin/env bash
# End-to-end tests of the built programs through the POSIX serial driver
# against radiosim on a real pseudo-terminal, in plain-line mode.
# usage: end_to_end.sh BUILD-DIR EXAMPLES-DIR
# shellcheck source=tests/end_to_end_common.sh
source "$(dirname "$0")/end_to_end_common.sh" "$@"

# Program and read back through the real driver, with line timing off for speed.
cp "$examples/UHF460.PER" PROG.PER
start_sim "$work/radio1" --no-line-timing --image radio1.img
RADIO_COM1=$work/radio1 RADIO_TRACE=$work/trace.txt "$bin/radioprog/radioprog" PROG.PER </dev/null >out.txt 2>err.txt
check "radioprog status 0" [ $? -eq 0 ]
check "progress and boxes on stderr" grep -q "verifying the write." err.txt
check "trace written" grep -q "sent     0x47 'G'" trace.txt
check "image saved by radiosim" [ "$(stat -c %s radio1.img)" -eq 256 ]
RADIO_COM1=$work/radio1 "$bin/radioread/radioread" READ.PER </dev/null 2>err2.txt
check "radioread status 0" [ $? -eq 0 ]
check "read file is 872 bytes" [ "$(stat -c %s READ.PER)" -eq 872 ]
"$bin/persprint/persprint" READ.PER > report.txt
check "report of the read-back" grep -q "Last programmed:     $(date +%m/%d/%y)     Radio Software Version: 12" report.txt
check "channel read back" grep -q " 1  465.01250  460.01250" report.txt

# A port in use by another program.
hold_lock "$work/radio1"
RADIO_COM1=$work/radio1 "$bin/radioprog/radioprog" PROG.PER </dev/null 2>busy.txt
check "port in use: status 3" [ $? -eq 3 ]
check "port in use: reason" grep -q "in use by another program" busy.txt
check "port in use: the program and its process number" grep -q "in use by another program: .*flock (pid $locker)" busy.txt
release_lock

# A personality file another program holds: the program and its process
# number, as for a port, and nothing touched.
cp PROG.PER HELD.PER
hold_lock HELD.PER
for run in "radioprog/radioprog -q -y --no-log HELD.PER|6" "radioread/radioread -q -y --no-log HELD.PER|6" \
           "persedit/persedit set HELD.PER band=1|2"; do
  IFS='|' read -r command status <<<"$run"
  # shellcheck disable=SC2086  # the command's words
  RADIO_COM1=$work/radio1 "$bin/${command%% *}" ${command#* } </dev/null 2>held.txt
  check "file held: ${command%% *}: status $status" [ $? -eq "$status" ]
  check "file held: ${command%% *}: the program and its process number" \
    grep -q "HELD.PER: in use by another program: flock (pid $locker)$" held.txt
  check "file held: ${command%% *}: the file as it was" cmp -s PROG.PER HELD.PER
done
release_lock

# A missing device.
RADIO_COM1=$work/none "$bin/radioread/radioread" X.PER </dev/null 2>missing.txt
check "missing device: status 3" [ $? -eq 3 ]
check "missing device: reason" grep -q "Failed to initialize Comm Port.  $work/none: no such device" missing.txt

# The radio hangs up in the middle of the read: no hang, the read fails.
start_sim "$work/radio2" --no-line-timing --hang-up-after 300
RADIO_COM1=$work/radio2 "$bin/radioread/radioread" CUT.PER </dev/null 2>cut.txt &
tool=$!
check "hang-up: the run ends" ended_within 30 "$tool"
wait "$tool"
check "hang-up: status 4" [ $? -eq 4 ]
check "hang-up: read failed shown" grep -q "Read failed. Check Connection." cut.txt
check "hang-up: no file" [ ! -e CUT.PER ]

# A corrupted write is caught by the verification, and the radio of another type refused.
start_sim "$work/radio3" --no-line-timing --corrupt-write 17
RADIO_COM1=$work/radio3 "$bin/radioprog/radioprog" PROG.PER </dev/null 2>verify.txt
check "corrupted write: status 5" [ $? -eq 5 ]
check "corrupted write: message" grep -q "Error in verify." verify.txt
start_sim "$work/radio4" --no-line-timing --type 36
RADIO_COM1=$work/radio4 "$bin/radioprog/radioprog" PROG.PER </dev/null 2>type.txt
check "other type: status 4" [ $? -eq 4 ]
check "other type: message" grep -q "Incorrect radio type." type.txt

# A question answered from standard input.
cp "$examples/ALTHW.PER" ALT.PER
printf 'y\nn\n' | RADIO_COM1=$work/radio1 "$bin/radioprog/radioprog" ALT.PER 2>alt.txt
check "declined question: status 1" [ $? -eq 1 ]
check "declined question: unchanged" cmp -s ALT.PER "$examples/ALTHW.PER"

# Every fault of the radio through the real driver, with line timing:
# the switch, radioprog's status and a message it must show.
faults=(
  "--echo-probe|0|verifying the write."
  "--id-characters 3|0|verifying the write."
  "--id-characters 0|0|verifying the write."
  "--no-read-end|0|verifying the write."
  "--silent|4|Error - Check Connections. Recycle power on radio."
  "--lowercase|5|Error in verify."
  "--read-digits 300|5|Read failed. Check Connection."
  "--corrupt-write 255|5|Error in verify."
)
n=0
for row in "${faults[@]}"; do
  IFS='|' read -r switch want message <<<"$row"
  n=$((n + 1))
  # shellcheck disable=SC2086
  start_sim "$work/fault$n" $switch
  cp "$examples/UNIT7.PER" FAULT$n.PER
  RADIO_COM1=$work/fault$n "$bin/radioprog/radioprog" FAULT$n.PER </dev/null 2>fault$n.txt &
  pids[$n]=$!
done
n=0
for row in "${faults[@]}"; do
  IFS='|' read -r switch want message <<<"$row"
  n=$((n + 1))
  wait "${pids[$n]}"
  check "radiosim $switch: status $want" [ $? -eq "$want" ]
  check "radiosim $switch: shows $message" grep -qF "$message" fault$n.txt
done

# A trace that cannot be written is reported once and the run goes on.
RADIO_COM1=$work/radio1 RADIO_TRACE=$work/no/such/trace "$bin/radioread/radioread" TRACE.PER </dev/null 2>trace-err.txt
check "unwritable trace: run goes on" [ $? -eq 0 ]
check "unwritable trace: reported once" [ "$(grep -c "radio trace" trace-err.txt)" -eq 1 ]

# in_terminal OUTPUT QUESTION KEYS COMMAND: COMMAND on a terminal (script),
# what it draws into OUTPUT; once OUTPUT shows the first QUESTION all KEYS are typed, and
# the terminal's input stays open until the command has ended. Its status.
in_terminal() {
  local output=$1 question=$2 keys=$3 command=$4
  rm -f "$output.ended"
  { wait_until 20 grep -q "$question" "$output" && printf '%s' "$keys"; wait_until 30 test -e "$output.ended"; } |
    (TERM=xterm timeout 20 script -qfec "$command" /dev/null >"$output"; status=$?; : >"$output.ended"; exit $status)
}

# In a terminal: ncurses draws the boxes and key presses answer the questions.
for answer in yy yn; do
  cp "$examples/ALTHW.PER" TTY.PER
  RADIO_COM1=$work/radio1 in_terminal tty-$answer.txt "Is Alt. REF.OSC installed?" "$answer" "$bin/radioprog/radioprog TTY.PER"
  status=$?
  expected=$([ "$answer" = yy ] && echo 0 || echo 1)
  check "terminal run answered $answer: status $expected" [ "$status" -eq "$expected" ]
  check "terminal run answered $answer: prescaler question drawn" grep -q "Is Prescaler modified?" tty-$answer.txt
done
check "terminal run: write box drawn" grep -q "Writing radio personality." tty-yy.txt

# radioread's overwrite question in a terminal, declined: the file stays as it was.
cp "$examples/EMPTY.PER" KEEP.PER
RADIO_COM1=$work/radio1 in_terminal tty-read.txt "File exists. Press 'Y' to overwrite" n "$bin/radioread/radioread KEEP.PER"
check "terminal overwrite declined: status 1" [ $? -eq 1 ]
check "terminal overwrite declined: question drawn" grep -q "File exists. Press 'Y' to overwrite" tty-read.txt
check "terminal overwrite declined: file kept" cmp -s KEEP.PER "$examples/EMPTY.PER"

# SIGTERM in the middle of a handshake puts the device's settings back.
# (The radio's trace shows when a run has begun to call it.)
start_sim "$work/radio5" --silent --no-line-timing --trace radio5.trace
device=$(readlink "$work/radio5")
trace_now() { stat -c %s radio5.trace 2>/dev/null || echo 0; }  # the bytes of radio5's trace
# calling_radio5 BYTES-BEFORE: the radio on radio5 has heard from a run since its trace held BYTES-BEFORE bytes.
calling_radio5() { [ "$(trace_now)" -gt "$1" ]; }
stty -F "$device" 9600
before=$(trace_now)
RADIO_COM1=$work/radio5 "$bin/radioprog/radioprog" PROG.PER </dev/null 2>stopped-handshake.txt &
tool=$!
wait_until 30 calling_radio5 "$before"
kill -TERM "$tool"
wait "$tool"
check "SIGTERM ends the run by the signal" [ $? -eq 143 ]
check "SIGTERM restores the port settings" [ "$(stty -F "$device" speed)" = 9600 ]
check "SIGTERM before the first block: the radio was not changed" grep -q \
  "^radioprog: PROG.PER: stopped (signal: Terminated) before the first block was written: the radio was not changed$" \
  stopped-handshake.txt

# A signal at each later stage, at the radio's own pace (a radio of its own
# each time): once the radio took that command, the tool is stopped and its
# last line says what it left.
stages=0
stage_line() {  # stage_line NAME COMMAND EXPECTED-LINE TOOL ARGUMENTS...
  local name=$1 command=$2 expected=$3 tool; shift 3
  stages=$((stages + 1))
  start_sim "$work/stage$stages" --commands stage$stages.cmd
  RADIO_COM1=$work/stage$stages "$@" </dev/null >/dev/null 2>stage$stages.txt &
  tool=$!
  wait_until 30 grep -q "^$command" stage$stages.cmd
  kill -TERM "$tool"
  wait "$tool"
  check "$name: ends by the signal" [ $? -eq 143 ]
  check "$name: says what it left" grep -q "${expected//RADIO/$work/stage$stages}" stage$stages.txt
}
cp "$examples/UHF460.PER" STAGE.PER
stage_line "SIGTERM during the write" G1 \
  "^radioprog: STAGE.PER: stopped on RADIO with [1-7] of 8 blocks written (signal: Terminated): the radio now holds a partial personality; program it again before use$" \
  "$bin/radioprog/radioprog" STAGE.PER
check "SIGTERM during the write: the file not stamped" cmp -s STAGE.PER "$examples/UHF460.PER"
stage_line "SIGTERM during the verification" G7 \
  "^radioprog: STAGE.PER: stopped (signal: Terminated) on RADIO after the write, before its verification ended" \
  "$bin/radioprog/radioprog" STAGE.PER
cp "$examples/EMPTY.PER" KEPT.PER
stage_line "SIGTERM during the read" G7 "^radioread: KEPT.PER: stopped (signal: Terminated): the file was not changed$" \
  "$bin/radioread/radioread" --yes KEPT.PER
check "SIGTERM during the read: the file kept" cmp -s KEPT.PER "$examples/EMPTY.PER"
stage_line "SIGTERM during the read's identification" G2 \
  "^radioread: NEWREAD.PER: stopped (signal: Terminated): the file was not changed$" "$bin/radioread/radioread" NEWREAD.PER
check "SIGTERM during the read's identification: no file" [ ! -e NEWREAD.PER ]

# The same with the boxes on a terminal: the screen is closed before the tool ends.
# The shell under script writes its PID and becomes radioprog, so the signal
# goes to that process alone once the first box is up.
TERM=xterm RADIO_COM1=$work/radio5 script -qfec "echo \$\$ >tty-term.pid; exec $bin/radioprog/radioprog PROG.PER" /dev/null \
  </dev/null >tty-term.txt &
wait_until 30 grep -q "Beginning radio handshake sequence." tty-term.txt
kill -TERM "$(cat tty-term.pid)"
wait $!
check "SIGTERM in a terminal: boxes were up" grep -q "Beginning radio handshake sequence." tty-term.txt
check "SIGTERM in a terminal: screen closed" grep -qF $'\e[?1049l' tty-term.txt
check "SIGTERM in a terminal: port restored" [ "$(stty -F "$device" speed)" = 9600 ]

# Every signal whose default ends a process ends the run by that signal at
# once, wherever the run waits, with the port put back: within 5 s, where the
# handshake with this silent radio gives up by itself after about 7 s, so that
# a signal left until then fails. (The tool
# starts with every one at its default: a background job of a script, or a
# script started in the background, would have SIGINT and SIGQUIT ignored.)
set -m
for sig in QUIT HUP USR1 ALRM; do
  stty -F "$device" 9600
  before=$(trace_now)
  RADIO_COM1=$work/radio5 env --default-signal "$bin/radioprog/radioprog" PROG.PER </dev/null 2>/dev/null &
  tool=$!
  wait_until 30 calling_radio5 "$before"
  kill -"$sig" "$tool"
  check "SIG$sig ends the run while it waits for the radio" ended_within 5 "$tool" 2>/dev/null  # no word of the job's end
  { wait "$tool"; } 2>/dev/null
  status=$?
  check "SIG$sig ends the run by the signal" [ "$status" -eq $((128 + $(kill -l "$sig"))) ]
  check "SIG$sig restores the port settings" [ "$(stty -F "$device" speed)" = 9600 ]
done
set +m

# A signal ignored when the tool started (nohup) stays ignored.
before=$(trace_now)
(trap '' HUP; RADIO_COM1=$work/radio5 exec "$bin/radioprog/radioprog" PROG.PER </dev/null 2>/dev/null) &
tool=$!
wait_until 30 calling_radio5 "$before"
kill -HUP "$tool"
wait "$tool"
check "ignored SIGHUP: the run goes on to its own end" [ $? -eq 4 ]

# Standard error into a pipe that closes: the run goes on, the port is put back.
radio1_device=$(readlink "$work/radio1")
stty -F "$radio1_device" 9600
cp "$examples/UHF460.PER" PIPE.PER
RADIO_COM1=$work/radio1 "$bin/radioprog/radioprog" PIPE.PER </dev/null 2>&1 | head -c 40 >/dev/null
check "closed standard error: the run ends normally" [ "${PIPESTATUS[0]}" -eq 0 ]
check "closed standard error: port restored" [ "$(stty -F "$radio1_device" speed)" = 9600 ]

# A file-size limit makes the save fail where it happens, not kill the tool.
cp "$examples/UHF460.PER" LIMIT.PER
(ulimit -f 0; RADIO_COM1=$work/radio1 exec "$bin/radioprog/radioprog" LIMIT.PER </dev/null >/dev/null 2>limit-prog.txt)
check "file-size limit: radioprog reports the save" [ $? -eq 6 ]
check "file-size limit: radioprog's file whole" cmp -s LIMIT.PER "$examples/UHF460.PER"
(ulimit -f 0; RADIO_COM1=$work/radio1 exec "$bin/radioread/radioread" LIMIT-READ.PER </dev/null >/dev/null 2>limit-read.txt)
check "file-size limit: radioread reports the save" [ $? -eq 6 ]
check "file-size limit: radioread leaves no file" [ ! -e LIMIT-READ.PER ]
(ulimit -f 0; exec "$bin/persprint/persprint" PROG.PER LIMIT.TXT) 2>&1 | cat >limit-print.txt
check "file-size limit: persprint reports the report" [ "${PIPESTATUS[0]}" -eq 1 ]
check "file-size limit: persprint says why" grep -q "cannot write report file" limit-print.txt

# Ctrl-Z stops the run with the port kept open; after SIGCONT it goes on to its
# end. (Job control on: a stop in an orphaned process group would be discarded.)
start_sim "$work/radio6" --commands radio6.cmd
cp "$examples/UHF460.PER" STOP.PER
set -m
RADIO_COM1=$work/radio6 "$bin/radioprog/radioprog" STOP.PER </dev/null >/dev/null 2>/dev/null &
tool=$!
set +m
wait_until 30 grep -q "^G2" radio6.cmd  # the run talks to the radio
kill -TSTP "$tool"
stopped() { [ "$(ps -o stat= -p "$1" | cut -c1)" = T ]; }
check "SIGTSTP stops the run" wait_until 10 stopped "$tool"
kill -CONT "$tool"
wait "$tool"
check "SIGCONT: the run goes on to its end" [ $? -eq 0 ]

# A trace file that is the personality file is refused; the file stays a personality.
cp "$examples/UHF460.PER" SELF.PER
RADIO_COM1=$work/radio1 RADIO_TRACE=SELF.PER "$bin/radioprog/radioprog" SELF.PER </dev/null >/dev/null 2>self-trace.txt
check "trace into the personality: refused" grep -q "is the personality file" self-trace.txt
check "trace into the personality: file stays 872 bytes" [ "$(stat -c %s SELF.PER)" -eq 872 ]

# Input that never ends a line ends the question instead of spinning.
RADIO_COM1=$work/radio1 timeout 10 "$bin/radioprog/radioprog" ALT.PER </dev/zero >/dev/null 2>/dev/null
check "endless answer line: the question ends (declined)" [ $? -eq 1 ]

# A FIFO is refused at once, and a report never replaces its own input.
mkfifo PIPE.FIFO
timeout 5 "$bin/persprint/persprint" PIPE.FIFO >/dev/null 2>fifo.txt
check "persprint of a FIFO: refused at once" [ $? -eq 1 ]
cp "$examples/UHF460.PER" SAME.PER
"$bin/persprint/persprint" SAME.PER SAME.PER 2>same.txt
check "persprint A A: refused" [ $? -eq 1 ]
check "persprint A A: personality kept" cmp -s SAME.PER "$examples/UHF460.PER"

# Twenty runs in a row through the real driver (radioread: its two
# conversations are short): every one ends with a complete "G9" at the radio,
# and says what it did on its last line.
start_sim "$work/radio7" --no-line-timing --commands commands7.txt
complete=0
for n in $(seq 20); do
  RADIO_COM1=$work/radio7 "$bin/radioread/radioread" REPEAT$n.PER </dev/null >/dev/null 2>repeat.txt
  [ $? -eq 0 ] && [ "$(tail -n 1 commands7.txt)" = G9 ] && complete=$((complete + 1))
done
check "20 runs: every one closed with G9 ($complete of 20)" [ "$complete" -eq 20 ]
check "20 runs: the G9 count at the radio (two conversations a run)" [ "$(grep -c '^G9$' commands7.txt)" -eq 40 ]
check "outcome line names file and device" \
  grep -q "^radioread: REPEAT20.PER: read from the radio on $work/radio7 and saved$" repeat.txt
cp "$examples/UHF460.PER" REPEAT.PER
RADIO_COM1=$work/radio7 "$bin/radioprog/radioprog" REPEAT.PER </dev/null >/dev/null 2>repeat.txt
check "radioprog: closed with G9" [ "$(tail -n 1 commands7.txt)" = G9 ]
check "radioprog: outcome line names file and device" \
  grep -q "^radioprog: REPEAT.PER: programmed and verified on $work/radio7$" repeat.txt

# TERM=dumb cannot place a box: the plain lines say everything.
cp "$examples/UHF460.PER" DUMB.PER
TERM=dumb RADIO_COM1=$work/radio7 timeout 20 script -qfec "$bin/radioprog/radioprog DUMB.PER" /dev/null </dev/null >tty-dumb.txt
check "TERM=dumb: status 0" [ $? -eq 0 ]
check "TERM=dumb: the boxes as lines" grep -q "Writing radio personality." tty-dumb.txt

# In a terminal, what goes to standard error comes after the screen has closed.
cp "$examples/UHF460.PER" HELD.PER
TERM=xterm RADIO_COM1=$work/radio7 timeout 20 script -qfec "$bin/radioprog/radioprog HELD.PER" /dev/null </dev/null >tty-held.txt
screen_closed_at=$(grep -abo $'\e\[?1049l' tty-held.txt | tail -n 1 | cut -d: -f1)
outcome_at=$(grep -abo "programmed and verified" tty-held.txt | head -n 1 | cut -d: -f1)
check "terminal: the outcome line after the screen" [ "${screen_closed_at:-99999999}" -lt "${outcome_at:-0}" ]

# radiosim: a file that is no radio image is left alone; --version is its own.
cp "$examples/UHF460.PER" NOTANIMAGE.PER
"$bin/sim/radiosim" --image NOTANIMAGE.PER >/dev/null 2>image-refused.txt
check "radiosim --image of a personality: refused" [ $? -eq 1 ]
check "radiosim --image of a personality: untouched" cmp -s NOTANIMAGE.PER "$examples/UHF460.PER"
check "radiosim --image: says why" grep -q "not a radio image" image-refused.txt
check "radiosim --version" grep -q "^radiosim " <("$bin/sim/radiosim" --version)

finish end-to-end
