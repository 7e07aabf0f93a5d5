#!/usr/bin/env bash
# Hostile use of the tools as processes: two persedit set at once, standard
# output full or closed, a trace that is a FIFO or the personality file.
# usage: hostile_end_to_end.sh BUILD-DIR EXAMPLES-DIR
# shellcheck source=tests/end_to_end_common.sh
source "$(dirname "$0")/end_to_end_common.sh" "$@"
# radioprog's and radioread's statuses: a run done, a file that failed.
done_status=0
file_status=6

# Two set at once on different fields: each that says it saved has its change
# in the file; the other is refused, never silently saved over.
lost=0
refused_unsaid=0
for _ in $(seq 100); do
  cp "$examples/UNIT7.PER" RACE.PER
  timeout 20 "$edit" set RACE.PER band=2 2>race-a.txt & a=$!
  timeout 20 "$edit" set RACE.PER options.carrier_control_timer=3 2>race-b.txt & b=$!
  wait $a; status_a=$?
  wait $b; status_b=$?
  "$edit" export RACE.PER >race.toml
  { [ $status_a -ne 0 ] || grep -q '^band = 2 ' race.toml; } || lost=$((lost + 1))
  { [ $status_b -ne 0 ] || grep -q '^carrier_control_timer = 3 ' race.toml; } || lost=$((lost + 1))
  for s in "$status_a:race-a.txt" "$status_b:race-b.txt"; do
    [ "${s%%:*}" -eq 0 ] || grep -q "in use by another program" "${s#*:}" || refused_unsaid=$((refused_unsaid + 1))
  done
done
check "two set at once: no change lost" [ $lost -eq 0 ]
check "two set at once: a refusal is said" [ $refused_unsaid -eq 0 ]

# Standard output: a full device is said with status 2, a closed pipe ends quietly.
cp "$examples/UNIT7.PER" UNIT7.PER
cp "$examples/UHF460.PER" UHF460.PER
for command in "persedit/persedit diff UNIT7.PER UHF460.PER" "persedit/persedit export UNIT7.PER" \
    "persprint/persprint UNIT7.PER"; do
  tool=${command%% *}
  tool=${tool#*/}
  $bin/$command >/dev/full 2>full.txt
  check "$command >/dev/full: status 2" [ $? -eq 2 ]
  check "$command >/dev/full: said" grep -qx "$tool: standard output: No space left on device" full.txt
  $bin/$command 2>pipe.txt | head -c 1 >/dev/null
  check "$command | head -c 1: quiet" [ ! -s pipe.txt ]
done
# A pipe whose reader has gone before anything is written: the write fails for sure.
mkfifo closed.fifo
exec 3<>closed.fifo 4>closed.fifo 3<&-
"$edit" export UNIT7.PER >&4 2>closed.txt
check "closed pipe: status 2" [ $? -eq 2 ]
check "closed pipe: quiet" [ ! -s closed.txt ]
exec 4>&-
"$prog" -q --check UNIT7.PER </dev/null >/dev/full 2>check-full.txt
check "radioprog --check >/dev/full: the file's status" [ $? -eq $file_status ]
check "radioprog --check >/dev/full: said" grep -qx "radioprog: standard output: No space left on device" check-full.txt

# The trace: a FIFO without a reader is refused at once, and the trace never
# makes the personality file it names.
mkfifo trace.fifo
RADIO_TRACE=trace.fifo timeout 20 "$read" -q -p /dev/null --identify </dev/null 2>fifo.txt
check "FIFO trace: no hang" [ $? -ne 124 ]
check "FIFO trace: said" grep -q "^radio trace trace.fifo: a FIFO without a reader (the run goes on without it)" fifo.txt
start_sim "$work/radio" --no-line-timing
RADIO_COM1=$work/radio RADIO_TRACE=NEW.PER "$read" -q NEW.PER </dev/null 2>new.txt
check "trace named as a new personality: status" [ $? -eq $done_status ]
check "trace named as a new personality: said" grep -q "^radio trace NEW.PER: is the personality file" new.txt
check "trace named as a new personality: the personality saved" [ "$(stat -c %s NEW.PER)" -eq 872 ]

# A folder this user may not write: both tools and --backup refuse before the
# port, not after the radio was written.
mkdir locked
cp UNIT7.PER locked/UNIT7.PER
chmod 666 locked/UNIT7.PER
chmod 555 locked
mkdir free
cp UNIT7.PER free/UNIT7.PER
chmod 777 free
chmod 666 free/UNIT7.PER
as_user=()
user_bin=$bin
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  user_bin=$(tools_for_nobody radioprog/radioprog radioread/radioread persedit/persedit)
fi
for run in "radioprog locked/UNIT7.PER" "radioread locked/NEW.PER" "radioprog --backup locked/OLD.PER free/UNIT7.PER"; do
  RADIO_COM1=$work/radio "${as_user[@]}" "$user_bin/${run%% *}/${run%% *}" -q ${run#* } </dev/null 2>locked.txt
  check "$run: the file's status" [ $? -eq $file_status ]
  check "$run: said before the port" grep -q "^${run%% *}: locked/[A-Z7]*\.PER: Permission denied$" locked.txt
done

# A file this user may not write: said with its permissions before the port,
# and radioprog, which can do without the save, names --no-save.
cp UNIT7.PER free/READONLY.PER
chmod 444 free/READONLY.PER
permissions="free/READONLY.PER: Permission denied: the file's permissions do not let this user write it (its owner can allow it: chmod u+w)"
for run in "radioprog -q free/READONLY.PER|$file_status|; or give --no-save to program the radio without saving the file" \
           "radioread -q -y free/READONLY.PER|$file_status|" "persedit set free/READONLY.PER band=1|2|"; do
  IFS='|' read -r command status way_round <<<"$run"
  # shellcheck disable=SC2086  # the command's words
  RADIO_COM1=$work/radio "${as_user[@]}" "$user_bin/${command%% *}/${command%% *}" ${command#* } </dev/null 2>readonly.txt
  check "$command: status $status" [ $? -eq "$status" ]
  check "$command: the permissions said" [ "$(cat readonly.txt)" = "${command%% *}: $permissions$way_round" ]
  check "$command: the file as it was" cmp -s UNIT7.PER free/READONLY.PER
done
RADIO_COM1=$work/radio "${as_user[@]}" "$user_bin/radioprog/radioprog" -q -y --no-log --port simulated --no-save free/READONLY.PER </dev/null 2>readonly.txt
check "radioprog --no-save programs from a read-only file" [ $? -eq $done_status ]

finish hostile-end-to-end
