#!/bin/sh
# vm-runs DEVICE (in the guest): the runs both virtual machine tests make on
# a device wired to radiosim, one "vm: ..." line per result. The caller has
# set the device's settings that must come back.
device=$1
export RADIO_COM1=$device
before=$(stty -F "$device" -g)
radioprog UHF460.PER </dev/null >/dev/null 2>prog.txt
echo "vm: radioprog status $?"
cat prog.txt
radioread READ.PER </dev/null >/dev/null 2>read.txt
echo "vm: radioread status $?"
cat read.txt
echo "vm: read file $(wc -c <READ.PER) bytes"
after=$(stty -F "$device" -g)
[ "$before" = "$after" ] && echo "vm: settings kept" || echo "vm: settings changed: $before -> $after"
# The second tool once the first holds the port (at most 30 s).
port_held() { case $(radioprog --list-ports 2>&1) in *"$device  "*"held by another program"*) return 0 ;; esac; return 1; }
radioprog UHF460.PER </dev/null >/dev/null 2>/dev/null &
tries=0
until port_held || [ "$tries" -ge 600 ]; do sleep 0.05; tries=$((tries + 1)); done
radioread SECOND.PER </dev/null >/dev/null 2>second.txt
echo "vm: second tool status $?"
cat second.txt
wait
