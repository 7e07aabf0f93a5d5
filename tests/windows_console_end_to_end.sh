#!/usr/bin/env bash
# windows_console_end_to_end.sh LINUX-BUILD WINDOWS-BUILD EXAMPLES-DIR: radioread.exe
# under wine (WINEPREFIX set, its server running) in a tmux window of 80 x 25,
# against radiosim on COM5: the overwrite question's box and the reading box
# with its progress bar at their places, a key answering the question, and
# the window as it was once the boxes are gone; the plain-line question whole
# before its answer is typed, persedit's too, and a plain series ended by Esc
# then Enter.
windows=$(cd "$2" && pwd)
# shellcheck source=tests/end_to_end_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/end_to_end_common.sh" "$1" "$3"
linux=$bin
: "${WINEPREFIX:?the wine prefix}"
session=radio-console-${work##*.}  # no dot: tmux reads one as window.pane
# A tmux server of this test's own, which starts the session with the environment given here.
socket=$session
tmux() { command tmux -L "$socket" "$@"; }
console_stopped() { tmux kill-server 2>/dev/null; rm -f "$WINEPREFIX/dosdevices/com5" "$WINEPREFIX/dosdevices/com6"; }
at_exit+=(console_stopped)

cp "$examples/UNIT7.PER" radio.img.PER
start_sim "$WINEPREFIX/dosdevices/com5" --image radio.img || exit 1
cp "$examples/UNIT7.PER" exists.PER
tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all RADIO_COM1=COM5 wine '$windows/radioread/radioread.exe' --no-log exists.PER; echo \$? >status; sleep 600"

screen_now() { tmux capture-pane -p -J -t "$session" >"$1"; }  # the window of the session in $session, wrapped lines joined
shows() { screen_now "$2" && grep -qF "$1" "$2"; }  # shows TEXT FILE: the window, in FILE, shows the text
wait_for() { wait_until 30 shows "$@"; }  # wait_for TEXT FILE: the window once it shows the text
# The box of the 80 x 25 layout: rows 10 to 16 (7 rows), columns 10 to 70, the
# text on row 12 and the footer on row 14 (or the progress bar on row 13).
box_at_its_place() {  # box_at_its_place FILE TEXT ROW-13-PATTERN FOOTER
  python3 - "$@" <<'PYTHON'
import re, sys
rows = open(sys.argv[1], encoding="utf-8").read().split("\n")
text, row13, footer = sys.argv[2], sys.argv[3], sys.argv[4]
box = [r[10:71] for r in rows[10:17]]
ok = (all(r[:10] == " " * 10 for r in rows[10:17])
      and box[0] == "┌" + "─" * 59 + "┐" and box[6] == "└" + "─" * 59 + "┘"
      and all(r[0] == "│" and r[60] == "│" for r in box[1:6])
      and box[2][1:60].strip() == text and re.fullmatch(row13, box[3][1:60].strip())
      and box[4][1:60].strip() == footer
      and all(r.strip() == "" for r in rows[:10] + rows[17:25]))
if not ok:
    print("\n".join(rows))
sys.exit(0 if ok else 1)
PYTHON
}

check "the question's box comes" wait_for "File exists." question.txt
check "at its place" box_at_its_place question.txt "File exists. Press 'Y' to overwrite, 'N' to quit." "" "Please Stand By."
tmux send-keys -t "$session" y
check "the reading box comes after the key" wait_for "Reading radio personality." reading.txt
check "and its progress bar" wait_for "%  " reading.txt
check "at its place, with the progress bar" box_at_its_place reading.txt "Reading radio personality." \
  '\|#* *\| +[0-9]+%  [0-9.]+ s(, [0-9.]+ s left)?' "Please Stand By."
wait_until 30 test -s status
check "radioread ended with status 0" [ "$(cat status 2>/dev/null)" = 0 ]
screen_now after.txt
check "the boxes are gone and the last line said" grep -q "^radioread: exists.PER: read from the radio on COM5 and saved" after.txt
check "no border is left" bash -c "! grep -q '[│┌└]' after.txt"
RADIO_COM1=$WINEPREFIX/dosdevices/com5 "$linux/radioread/radioread" -q -y --no-log linux.PER >/dev/null 2>&1
check "the file is what the Linux radioread reads" cmp -s exists.PER linux.PER

# answered_on_console NAME QUESTION KEY SETUP VARIABLES PROGRAM ARG...: PROGRAM
# under wine in a window of its own (the shell's SETUP first, PROGRAM with
# the VARIABLES' assignments), QUESTION awaited on it and answered KEY and
# Enter; its status in NAME-status, the window after it ended in
# NAME-answered.txt.
answered_on_console() {
  local name=$1 question=$2 key=$3 setup=$4 variables=$5 program=$6 command
  shift 6
  printf -v command ' %q' "$@"
  session=$socket-$name
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "$setup cd '$work' && env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all $variables wine '$windows/$program'$command; echo \$? >$name-status; sleep 600"
  check "$name: the question comes" wait_for "$question" "$name-question.txt"
  tmux send-keys -t "$session" "$key" Enter
  wait_until 60 test -s "$name-status"
  screen_now "$name-answered.txt"
}

# The plain lines' question on the console: the prompt is on the console
# before the answer is read, so the typed answer comes under it instead of
# over its first characters ("yile exists.").
cp "$examples/UNIT7.PER" plain-exists.PER
answered_on_console question "File exists." y "" RADIO_COM1=COM5 radioread/radioread.exe -q --no-log plain-exists.PER
check "the read went on after the answer" [ "$(cat question-status 2>/dev/null)" = 0 ]
check "the question's line is whole" grep -q "^File exists. Press 'Y' to overwrite, 'N' to quit. " question-answered.txt
check "and the answer under it" grep -qx "y *" question-answered.txt

# In a window where only the console draws (the terminal itself echoes
# nothing, as a Windows console never does): persedit edit's question after a
# document with an error is on the window before its answer is read, the
# typed answer behind it and the next message on a line of its own. Read
# before the question had reached the console, the answer was drawn over the
# error's line ("dersedit: ...") and the question came only after the next
# message.
printf '@echo band = >>%%1\r\n' >edit-error.bat
cp "$examples/UNIT7.PER" EDITED.PER
answered_on_console edit "(e)dit again, (d)iscard the changes?" d "stty raw -echo;" \
  "EDITOR='cmd /c Z:${work//\//\\}\\edit-error.bat'" persedit/persedit.exe edit EDITED.PER
check "the answer behind the question, the next message under them" \
  bash -c "grep -A1 -x \"(e)dit again, (d)iscard the changes? d *\" edit-answered.txt | grep -q '^persedit: EDITED.PER: the changes were discarded'"
check "the error's line whole" grep -q "^persedit: .*persedit-.*\.toml:" edit-answered.txt
check "the file as it was" cmp -s EDITED.PER "$examples/UNIT7.PER"

# A series in plain lines: Esc, then Enter, at the next-radio line ends it,
# though the console's line editing takes Esc to clear the line. Esc is typed
# while radio 1 is written, so that the console holds it when the line is
# read, and Enter once the line is there.
start_sim "$WINEPREFIX/dosdevices/com6" --image plain-series.img --commands plain-series.cmd || exit 1
cp "$examples/UNIT7.PER" PLAIN-SERIES.PER
session=$socket-plain-series
tmux new-session -d -s "$session" -x 80 -y 25 \
  "stty raw -echo; cd '$work' && env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all RADIO_COM1=COM6 wine '$windows/radioprog/radioprog.exe' --repeat -q -y --no-log PLAIN-SERIES.PER; echo \$? >plain-series-status; sleep 600"
wait_until 60 commanded plain-series.cmd G2
tmux send-keys -t "$session" Escape
check "the plain series asks for the next radio" wait_for "[Press Enter for the next radio" plain-next.txt
tmux send-keys -t "$session" Enter
wait_until 120 eval "test -s plain-series-status || [ \"\$(grep -cx G2 plain-series.cmd)\" -gt 1 ]"
check "Esc then Enter ends the series" [ "$(cat plain-series-status 2>/dev/null)" = 0 ]
check "after one radio" [ "$(grep -cx G2 plain-series.cmd)" = 1 ]
screen_now plain-series.txt
check "the series' line last" grep -q "^radioprog: PLAIN-SERIES.PER: 1 radio programmed and verified" plain-series.txt

# Ctrl-C in the console while radioprog writes: the port and the console put
# back, the file as it was, the line saying what the radio was left with.
# Windows ends such a process with STATUS_CONTROL_C_EXIT (0xC000013A); wine
# hands the low byte on.
cp "$examples/UNIT7.PER" stopped.PER
session=$socket-stop
tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all RADIO_COM1=COM5 wine '$windows/radioprog/radioprog.exe' -y --no-log stopped.PER; echo \$? >stop-status; sleep 600"
check "the write's box comes" wait_for "Writing radio personality." writing.txt
check "and the first block is written" wait_for "|##" writing.txt
tmux send-keys -t "$session" C-c
wait_until 30 test -s stop-status
check "Ctrl-C ends radioprog as Windows ends a program by it" [ "$(cat stop-status 2>/dev/null)" = $((0xC000013A & 0xFF)) ]
screen_now stopped.txt
# wine's console breaks the long line at the window's edge itself: read as one.
check "the boxes are gone and the line says what was left" \
  grep -q "radioprog: stopped.PER: stopped on COM5 with [1-7] of 8 blocks written (signal: Interrupt (Ctrl-C))" \
  <(tr -d '\n' <stopped.txt)
check "the file is as it was" cmp -s stopped.PER "$examples/UNIT7.PER"
temporaries=(*PER.*)
check "no temporary is left" [ ! -e "${temporaries[0]}" ]

# A series ended by Esc, of a file whose name is not ASCII, with a trace that
# cannot be opened: what was said on standard error while the boxes were up
# (the refused trace, the radio's line) comes after them, each name as typed.
name="Funkgerät 7.PER"
cp "$examples/UNIT7.PER" "$name"
mkdir trace-folder
session=$socket-series
tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all RADIO_COM1=COM5 RADIO_TRACE='trace-folder' wine '$windows/radioprog/radioprog.exe' --repeat --no-log '$name'; echo \$? >series-status; sleep 600"
check "the series asks for the next radio" wait_for "Connect the next radio" next.txt
tmux send-keys -t "$session" Escape
wait_until 120 test -s series-status
check "Esc ends the series" [ "$(cat series-status 2>/dev/null)" = 0 ]
screen_now series.txt
tr -d '\n' <series.txt >series-joined.txt
check "the radio's line, said while the boxes were up, is shown after them, the name whole" \
  grep -qF "radioprog: radio 1: $name: programmed and verified on COM5" series-joined.txt
check "and the refused trace's warning" grep -qF "radio trace trace-folder: " series-joined.txt
check "the series' line last" grep -qF "radioprog: $name: 1 radio programmed" series-joined.txt

# The plain lines of such a name on the console, written in pieces by the C
# library: each character whole.
session=$socket-plain
tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all RADIO_COM1=COM5 wine '$windows/radioprog/radioprog.exe' -q -y --no-log '$name'; echo \$? >plain-status; sleep 600"
wait_until 120 test -s plain-status
screen_now plain.txt
check "a plain line names the file as typed" \
  grep -qF "radioprog: $name: programmed and verified on COM5" <(tr -d '\n' <plain.txt)

finish windows_console_end_to_end
