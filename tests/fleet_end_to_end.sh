#!/usr/bin/env bash
# Fleet work end to end against radiosims on pseudo-terminals: a series of
# radios from a read-only master, the log of every radio (read with jq), two
# series on two ports into one log, an exact copy through an image, and
# persedit edit with editor scripts.
# usage: fleet_end_to_end.sh BUILD-DIR EXAMPLES-DIR
# shellcheck source=tests/end_to_end_common.sh
source "$(dirname "$0")/end_to_end_common.sh" "$@"
# The tools' exit statuses, by name.
DONE=0
VERIFY_FAILED=5
FILE_FAILED=6

# Radio A stores one byte wrong in its second conversation: the second radio of a series.
start_sim "$work/radioA" --no-line-timing --image A.img --corrupt-write 40 --corrupt-conversation 2
start_sim "$work/radioB" --no-line-timing --image B.img
export RADIO_COM1=$work/radioA RADIO_COM2=$work/radioB
cp "$examples/UNIT7.PER" MASTER.PER
chmod 444 MASTER.PER
cp -p MASTER.PER MASTER.orig
master_digest=$(sha256sum MASTER.PER | cut -d' ' -f1)

# Three radios: a key after the first, Enter for the second's "Error in verify."
# and a key after it, then the end of input.
printf '\n\n\n' | "$prog" --repeat --log series.jsonl MASTER.PER >/dev/null 2>series.txt
check "series: the first failed radio's status" [ $? -eq $VERIFY_FAILED ]
check "series: the summary" grep -qx \
  "radioprog: MASTER.PER: 2 radios programmed and verified, 1 failed (radio 2: the verification failed)" series.txt
check "series: each radio's outcome" [ "$(grep -c "^radioprog: radio [123]: MASTER.PER: " series.txt)" -eq 3 ]
check "series: asked for the next radio after each" [ "$(grep -c "Connect the next radio, then press a key. Esc ends." series.txt)" -eq 3 ]
check "series: the master unchanged" cmp -s MASTER.PER MASTER.orig
check "series: the master still read-only" [ "$(stat -c %a MASTER.PER)" = 444 ]

# The log: one line per radio, field by field.
image_digest=$(sha256sum A.img | cut -d' ' -f1)
field() { jq -r "$1" series.jsonl | tr '\n' ' '; }
check "log: three lines of JSON" [ "$(jq -s length series.jsonl)" = 3 ]
check "log: time with its offset" [ "$(jq -r '.time | test("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$")' series.jsonl | sort -u)" = true ]
check "log: tool and version" [ "$(field '.tool + " " + .version')" = "radioprog 1.0.0 radioprog 1.0.0 radioprog 1.0.0 " ]
check "log: the operation of every radio" [ "$(field .operation)" = "program program program " ]
check "log: device" [ "$(field .device)" = "$work/radioA $work/radioA $work/radioA " ]
check "log: no by-id name for a pseudo-terminal" [ "$(field .device_by_id)" = "null null null " ]
check "log: radio type and version" [ "$(field '.radio_type + "/" + .software_version')" = "35/12 35/12 35/12 " ]
check "log: the file's path" [ "$(field .file)" = "$work/MASTER.PER $work/MASTER.PER $work/MASTER.PER " ]
check "log: the file's digest" [ "$(field .file_sha256)" = "$master_digest $master_digest $master_digest " ]
check "log: the image's digest is what the radio holds" [ "$(field .image_sha256)" = "$image_digest $image_digest $image_digest " ]
check "log: statuses" [ "$(field .status)" = "$DONE $VERIFY_FAILED $DONE " ]
check "log: the radios' order" [ "$(field .series_radio)" = "1 2 3 " ]
check "log: the second one's outcome" [ "$(jq -r 'select(.series_radio == 2) | .outcome' series.jsonl)" = \
  "MASTER.PER: written on $work/radioA, but the verification failed" ]
check "log: durations" [ "$(jq -r '.duration_s > 0' series.jsonl | sort -u)" = true ]

# Two series on two ports at once, into one log: whole lines only.
printf '\n\n' | "$prog" --repeat --log shared.jsonl -p "$work/radioA" MASTER.PER >/dev/null 2>shared-a.txt &
series_a=$!
printf '\n\n' | "$prog" --repeat --log shared.jsonl -p "$work/radioB" MASTER.PER >/dev/null 2>shared-b.txt
status_b=$?
wait $series_a
status_a=$?
check "two series: both succeeded" [ "$status_a $status_b" = "$DONE $DONE" ]
check "two series: six lines, each JSON" [ "$(jq -c . shared.jsonl | wc -l)" = 6 ] && [ "$(wc -l <shared.jsonl)" = 6 ]
check "two series: three of each port" [ "$(jq -r .device shared.jsonl | sort | uniq -c | awk '{print $1}' | tr '\n' ' ')" = "3 3 " ]

# A series whose adapter is lost between radios: radiosim ended after radio 1
# and started again at the same path, as an adapter unplugged and plugged in
# again, then ended for good before radio 3. The port is opened afresh after
# each "Connect the next radio": radio 2 is programmed, radio 3 is one failed
# radio and the series goes on to its end.
PORT_FAILED=3
start_sim "$work/radioR" --no-line-timing --image R.img
mkfifo restart-keys.fifo
"$prog" --repeat --log restart.jsonl -p "$work/radioR" MASTER.PER <restart-keys.fifo >/dev/null 2>restart.txt &
series=$!
exec 3>restart-keys.fifo
prompts() { [ "$(grep -c "Connect the next radio, then press a key. Esc ends." restart.txt)" -ge "$1" ]; }
stop_sim() { kill "$radiosim_pid"; wait "$radiosim_pid" 2>/dev/null; }
check "restarted sim: radio 1 asks for the next" wait_until 30 prompts 1
stop_sim
start_sim "$work/radioR" --no-line-timing --image R.img
echo >&3
check "restarted sim: radio 2 asks for the next" wait_until 30 prompts 2
stop_sim
echo >&3
check "restarted sim: radio 3's port said" wait_until 30 grep -q "Failed to initialize Comm Port\." restart.txt
echo >&3
check "restarted sim: radio 3 asks for the next" wait_until 30 prompts 3
exec 3>&-
wait $series
check "restarted sim: the first failed radio's status" [ $? -eq $PORT_FAILED ]
check "restarted sim: radio 2 programmed" grep -qx "radioprog: radio 2: MASTER.PER: programmed and verified on $work/radioR" restart.txt
check "restarted sim: radio 3 is one failed radio" grep -q "^radioprog: MASTER.PER: 2 radios programmed and verified, 1 failed (radio 3: $work/radioR: " restart.txt
check "restarted sim: the log's statuses" [ "$(jq -r .status restart.jsonl | tr '\n' ' ')" = "$DONE $DONE $PORT_FAILED " ]
check "restarted sim: no radio lost its device" [ "$(grep -c "the device was lost" restart.txt)" -eq 0 ]

# A log that cannot be written: one warning, the run as it would be.
"$prog" --no-save --log "$work/no-such-folder/log.jsonl" MASTER.PER </dev/null >/dev/null 2>unwritable.txt
check "unwritable log: the run's status" [ $? -eq $DONE ]
check "unwritable log: one warning" [ "$(grep -c "^radioprog: warning: the log $work/no-such-folder/log.jsonl cannot be written" unwritable.txt)" -eq 1 ]
check "--no-save: said" grep -qx "radioprog: MASTER.PER: programmed and verified on $work/radioA; the file was left as it was" unwritable.txt
# The default log: made with its folder under XDG_STATE_HOME; --no-log writes none.
"$prog" --no-save MASTER.PER </dev/null >/dev/null 2>&1
check "default log: in XDG_STATE_HOME" [ "$(jq -r .tool "$XDG_STATE_HOME/radioprog/log.jsonl" | tail -n 1)" = radioprog ]
lines=$(wc -l <"$XDG_STATE_HOME/radioprog/log.jsonl")
"$read" --no-log NOLOG.PER </dev/null >/dev/null 2>&1
check "--no-log: no line" [ "$(wc -l <"$XDG_STATE_HOME/radioprog/log.jsonl")" = "$lines" ]

# An exact copy: radio A into an image, the image into radio B.
"$read" --log copy.jsonl --image RADIO-A.img COPY.PER </dev/null >/dev/null 2>copy-read.txt
check "radioread --image: status" [ $? -eq $DONE ]
check "radioread --image: the radio's bytes" cmp -s RADIO-A.img A.img
check "radioread --image: the file too" [ "$(stat -c %s COPY.PER)" = 872 ]
"$prog" --log copy.jsonl --image RADIO-A.img -p "$work/radioB" </dev/null >/dev/null 2>copy-prog.txt
check "radioprog --image: status" [ $? -eq $DONE ]
check "radioprog --image: B byte for byte A" cmp -s B.img A.img
check "radioprog --image: the log's digests" [ "$(jq -r '.image_sha256' copy.jsonl | sort -u)" = "$image_digest" ]
head -c 255 A.img >SHORT.img
cp A.img BROKEN.img
printf '\x01' | dd of=BROKEN.img bs=1 seek=20 conv=notrunc 2>/dev/null
for bad in SHORT.img BROKEN.img; do
  "$prog" --image "$bad" </dev/null >/dev/null 2>bad.txt
  check "radioprog --image $bad: refused" [ $? -eq $FILE_FAILED ]
done
check "radioprog --image: the checksum named" grep -q "BROKEN.img: is no image a radio held: the channel 1 block fails its checksum" bad.txt

# radioread --repeat: radio after radio into new files, never over one.
mkdir fleet
: >fleet/001_old.PER
"$read" --repeat fleet --log read.jsonl </dev/null >/dev/null 2>repeat.txt
printf '\n' | "$read" --repeat fleet --log read.jsonl >/dev/null 2>repeat.txt
check "radioread --repeat: status" [ $? -eq $DONE ]
date_stamp=$(dd if=A.img bs=1 skip=2 count=8 2>/dev/null | tr / -)
check "radioread --repeat: the files by order and date" [ "$(ls fleet | tr '\n' ' ')" = \
  "001_old.PER 002_$date_stamp.PER 003_$date_stamp.PER 004_$date_stamp.PER " ]
check "radioread --repeat: the old file untouched" [ ! -s fleet/001_old.PER ]
check "radioread --repeat: the summary" grep -qx "radioread: fleet: 2 radios read and saved" repeat.txt

# persedit edit: an editor that makes an error first, then a good change.
cat >editor.sh <<'SCRIPT'
#!/bin/sh
# First call: a value of the wrong type; second call: a good frequency. The
# document is the last argument.
for document; do :; done
if [ ! -e "$EDIT_WORK/edited-once" ]; then
  : >"$EDIT_WORK/edited-once"
  sed -i '0,/^rx_freq_mhz = .*/s//rx_freq_mhz = "fast"/' "$document"
else
  sed -i '0,/^rx_freq_mhz = .*/s//rx_freq_mhz = 155.5/' "$document"
  "$PERSEDIT" set "$EDIT_WORK/EDIT.PER" band=2 2>"$EDIT_WORK/held.txt" || true  # refused while open
fi
SCRIPT
chmod +x editor.sh
cp "$examples/UNIT7.PER" EDIT.PER
mkdir edit-tmp
export TMPDIR=$work/edit-tmp PERSEDIT=$edit
printf 'e\n' | EDIT_WORK=$work VISUAL="$work/editor.sh --ignored-argument" "$edit" edit EDIT.PER >edit.txt 2>edit-err.txt
check "edit: status 0" [ $? -eq 0 ]
check "edit: the file held while open" grep -q "EDIT.PER: in use by another program" held.txt
check "edit: no document left behind" [ -z "$(ls edit-tmp)" ]
check "edit: the error with its line and column" grep -q "persedit: .*persedit-.*\.toml:[0-9]*:[0-9]*: channel.1.rx_freq_mhz: expected a frequency in MHz, such as 155.025" edit-err.txt
check "edit: asked" grep -q "(e)dit again, (d)iscard the changes? " edit-err.txt
"$edit" diff "$examples/UNIT7.PER" EDIT.PER >edit-diff.txt
check "edit: the one change saved" grep -qx "channel.1.rx_freq_mhz: [0-9.]* -> 155.5" edit-diff.txt
check "edit: one change only" [ "$(wc -l <edit-diff.txt)" = 1 ]
# An editor that changes nothing, and one whose error is discarded.
cp -p EDIT.PER EDIT.before
inode=$(stat -c %i EDIT.PER)
EDITOR=true VISUAL='' "$edit" edit EDIT.PER </dev/null 2>same.txt
check "edit unchanged: status 0" [ $? -eq 0 ]
check "edit unchanged: said" grep -qx "persedit: EDIT.PER: nothing changed; the file was left as it was" same.txt
check "edit unchanged: the file alone" [ "$(stat -c %i EDIT.PER)" = "$inode" ]
rm -f edited-once
printf 'd\n' | EDIT_WORK=$work EDITOR="$work/editor.sh" "$edit" edit EDIT.PER >/dev/null 2>discard.txt
check "edit discarded: status 1" [ $? -eq 1 ]
check "edit discarded: the file as it was" cmp -s EDIT.PER EDIT.before

# --- Under faults: a held log, signals in a series, persedit edit stopped or unsaved. ---

# A log another program holds locked: a second's wait, a warning, the run as it would be.
cp MASTER.orig HELD.PER
printf '{"tool":"other"}\n' >held.jsonl
cp held.jsonl held.orig
exec {held_lock}>>held.jsonl
flock "$held_lock"
timeout -k 5 20 "$prog" --no-save --log held.jsonl -p "$work/radioB" HELD.PER </dev/null >/dev/null 2>held.txt
check "held log: the run's status" [ $? -eq $DONE ]
check "held log: one warning" grep -qx "radioprog: warning: the log held.jsonl cannot be written (locked by another program for more than a second); the run goes on without it" held.txt
# SIGTERM while the run waits for that lock ends the wait at once.
"$prog" --no-save --log held.jsonl -p "$work/radioB" HELD.PER </dev/null >/dev/null 2>held-term.txt &
tool=$!
wait_until 20 grep -q "programmed and verified" held-term.txt
kill -TERM "$tool"
check "held log, SIGTERM: the run ends while the lock is held" ended_within 10 "$tool"
wait "$tool"
check "held log, SIGTERM: the warning" grep -q "^radioprog: warning: the log held.jsonl cannot be written (locked by another program" held-term.txt
exec {held_lock}>&-
check "held log: left as it was" cmp -s held.jsonl held.orig

# A radio of a series stopped by a signal half written is logged with what it left.
start_sim "$work/radioC" --commands radioC.cmd
: >radioC.cmd
printf '\n' | "$prog" --repeat --log stopped.jsonl -p "$work/radioC" MASTER.PER >/dev/null 2>stopped.txt &
tool=$!
wait_until 60 eval '[ "$(grep -c "^G1" radioC.cmd)" -ge 9 ]'  # the second radio's first block
kill -TERM "$tool"
ended_within 10 "$tool"
wait "$tool"
check "stopped series: ends by the signal" [ $? -eq 143 ]
check "stopped series: the radio said" grep -q "^radioprog: radio 2: MASTER.PER: stopped on $work/radioC with [1-7] of 8 blocks written (signal: Terminated): the radio now holds a partial personality" stopped.txt
check "stopped series: the series said" grep -qx "radioprog: MASTER.PER: stopped (signal: Terminated): before it: 1 radio programmed and verified" stopped.txt
check "stopped series: two lines logged" [ "$(jq -c . stopped.jsonl | wc -l)" = 2 ]
check "stopped series: the second radio's status" [ "$(jq -r 'select(.series_radio == 2) | .status' stopped.jsonl)" = 143 ]
check "stopped series: the second radio's outcome" grep -q \
  "^MASTER.PER: stopped on $work/radioC with [1-7] of 8 blocks written (signal: Terminated)" <(jq -r 'select(.series_radio == 2) | .outcome' stopped.jsonl)

# A signal at "Connect the next radio": between radios, with the series so far.
mkfifo keys.fifo
between() {  # between NAME EXPECTED-LINE TOOL ARGUMENTS...: SIGTERM at the prompt after the first radio
  local name=$1 expected=$2 tool keys; shift 2
  "$@" <keys.fifo >/dev/null 2>between.txt &
  tool=$!
  exec {keys}>keys.fifo
  wait_until 20 grep -q "radio 1: " between.txt
  wait_until 20 grep -q "Connect the next radio" between.txt
  kill -TERM "$tool"
  ended_within 10 "$tool"
  wait "$tool"
  check "$name: ends by the signal" [ $? -eq 143 ]
  exec {keys}>&-
  check "$name: says it" grep -qx "$expected" between.txt
}
between "between radios" "radioprog: MASTER.PER: stopped (signal: Terminated) between radios: 1 radio programmed and verified" \
  "$prog" --repeat --log between.jsonl -p "$work/radioB" MASTER.PER
check "between radios: the radio logged once" [ "$(jq -c . between.jsonl | wc -l)" = 1 ]
mkdir fleet2
between "radioread between radios" "radioread: fleet2: stopped (signal: Terminated) between radios: 1 radio read and saved" \
  "$read" --repeat fleet2 -p "$work/radioB"
# radioread --image alone: the image is named.
: >radioC.cmd
"$read" --image STOPPED.img -p "$work/radioC" </dev/null >/dev/null 2>stopped-image.txt &
tool=$!
wait_until 20 grep -q "^G7" radioC.cmd
kill -TERM "$tool"
ended_within 10 "$tool"
wait "$tool"
check "radioread --image, SIGTERM: the image named" grep -qx "radioread: STOPPED.img: stopped (signal: Terminated): the file was not changed" stopped-image.txt

# persedit edit ended by a signal: the editor's whole group ended, no document left.
cat >slow-editor.sh <<'SCRIPT'
#!/bin/sh
echo $$ >"$EDIT_WORK/editor.pid"
exec sleep 60
SCRIPT
chmod +x slow-editor.sh
rm -f edit-tmp/* editor.pid
for sig in TERM HUP; do
  EDIT_WORK=$work EDITOR="$work/slow-editor.sh" VISUAL='' "$edit" edit EDIT.PER </dev/null 2>/dev/null &
  tool=$!
  wait_until 20 test -s editor.pid
  kill -"$sig" "$tool"
  ended_within 10 "$tool"
  { wait "$tool"; } 2>/dev/null
  check "edit, SIG$sig: ends by the signal" [ $? -eq $((128 + $(kill -l $sig))) ]
  editor=$(cat editor.pid)
  check "edit, SIG$sig: the editor ended too" ended_within 10 "$editor"
  check "edit, SIG$sig: no document left" [ -z "$(ls edit-tmp)" ]
  check "edit, SIG$sig: the file as it was" cmp -s EDIT.PER EDIT.before
  rm -f editor.pid
done

# A save that fails keeps the edits: the document stays, and a later import makes the file of it.
cat >replacing-editor.sh <<'SCRIPT'
#!/bin/sh
# A good change, and the file replaced meanwhile by another program: the save is refused.
for document; do :; done
sed -i '0,/^rx_freq_mhz = .*/s//rx_freq_mhz = 155.75/' "$document"
cp "$EDIT_WORK/EDIT.PER" "$EDIT_WORK/EDIT.new" && mv "$EDIT_WORK/EDIT.new" "$EDIT_WORK/EDIT.PER"
SCRIPT
chmod +x replacing-editor.sh
printf 'g\n' | EDIT_WORK=$work EDITOR="$work/replacing-editor.sh" VISUAL='' "$edit" edit EDIT.PER >/dev/null 2>unsaved.txt
check "edit unsaved: status 2" [ $? -eq 2 ]
check "edit unsaved: the reason" grep -q "^persedit: EDIT.PER: another program replaced or removed it" unsaved.txt
document=$(sed -n 's/^persedit: the changes are kept in \(.*\.toml\) (persedit import.*/\1/p' unsaved.txt)
check "edit unsaved: the document named and kept" [ -n "$document" ] && [ -s "$document" ]
check "edit unsaved: asked" grep -q "(e)dit again, (g)ive up? " unsaved.txt
check "edit unsaved: the file as it was" cmp -s EDIT.PER EDIT.before
"$edit" import --force "$document" EDIT.PER 2>/dev/null
check "edit unsaved: imported later" [ $? -eq 0 ]
"$edit" diff EDIT.before EDIT.PER >unsaved-diff.txt
check "edit unsaved: the edit is in the file" grep -qx "channel.1.rx_freq_mhz: 155.5 -> 155.75" unsaved-diff.txt
rm -f "$document"

# A saved edit radioprog would refuse: saved, and each refusal said on standard error.
cat >refused-editor.sh <<'SCRIPT'
#!/bin/sh
for document; do :; done
sed -i '0,/^rx_freq_mhz = .*/s//rx_freq_mhz = 0.0/' "$document"
SCRIPT
chmod +x refused-editor.sh
EDITOR="$work/refused-editor.sh" VISUAL='' "$edit" edit EDIT.PER </dev/null >/dev/null 2>refused.txt
check "edit refused: saved, status 0" [ $? -eq 0 ]
check "edit refused: said as check says it" grep -qx "persedit: EDIT.PER: channel.1: radioprog refuses it: .*" refused.txt
check "edit refused: the same words as check" [ "$(sed -n 's/^persedit: EDIT.PER: //p' refused.txt)" = "$("$edit" check EDIT.PER | grep "radioprog refuses it")" ]

finish fleet-end-to-end
