#!/usr/bin/env bash
# test-vm-usb.sh [BUILD-DIR]: the tools on a USB serial adapter: the guest of
# test-vm.sh with QEMU's emulated FTDI adapter on an xHCI controller, the
# guest kernel's usbserial and ftdi_sio, /dev/ttyUSB0 wired to radiosim on a
# pseudo-terminal of this machine. QEMU's adapter cannot change its line, so
# each stage plugs a new adapter, on its own radiosim:
#   normal       the runs of the 8250 test: statuses, settings kept, a second tool refused;
#   pulled_write the adapter pulled out while the "G1" blocks go out;
#   replug       a new adapter afterwards: programmed normally;
#   pulled_read  the adapter pulled out while the radio's "G7" answer comes in.
# From each adapter's capture of its control requests and bulk transfers,
# scripts/check_usb_trace.py checks that no speed change and no drop of DTR
# or RTS came before the bytes sent would have left a real adapter.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/vm_common.sh
. scripts/vm_common.sh
vm_prepare "${1:-build}"
modules=/lib/modules/$(vm_kernel_version)/kernel/drivers/usb

root=$work/root
vm_make_root "$root" "$build" "$examples" insmod dmesg awk
mkdir -p "$root/modules"
for module in common/usb-common core/usbcore host/xhci-hcd host/xhci-pci serial/usbserial serial/ftdi_sio; do
  cp "$modules/$module.ko" "$root/modules/"
done
cat >"$root/init" <<'EOF'
#!/bin/sh
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
echo 0 >/proc/sys/kernel/printk
for module in usb-common usbcore xhci-hcd xhci-pci usbserial ftdi_sio; do insmod /modules/$module.ko; done
cd /work
adapter=/dev/ttyUSB0
export RADIO_COM1=$adapter
# plug NAME: asks the host for the stage's adapter and waits until it is there.
plug() {
  echo "vm: plug $1"
  i=0
  while [ ! -e $adapter ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
  stty -F $adapter 9600 -crtscts
}
# unplug NAME: asks the host to pull the adapter and waits until it is gone.
unplug() {
  echo "vm: unplug $1"
  i=0
  while [ -e $adapter ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
}
# ended_after_pull NAME: how long after the adapter's disconnect the run
# ended, both on the kernel log's clock.
ended_after_pull() {
  echo "vm: run ended" >/dev/kmsg
  dmesg | awk -v name="$1" '
    { gsub(/^\[ */, ""); time = $1 + 0 }
    /USB disconnect/ { pulled = time }
    /vm: run ended/ { ended = time }
    END { printf "vm: %s ended %d ms after the pull\n", name, (ended - pulled) * 1000 }'
}

plug normal
vm-runs $adapter
unplug normal

plug pulled_write
before=$(md5sum <UHF460.PER)
echo "vm: writing"
radioprog UHF460.PER </dev/null >/dev/null 2>pulled-write.txt
echo "vm: pulled write status $?"
ended_after_pull "pulled write"
cat pulled-write.txt
[ "$(md5sum <UHF460.PER)" = "$before" ] && echo "vm: pulled write left the file unchanged"
unplug pulled_write

plug replug
radioprog UHF460.PER </dev/null >/dev/null 2>replug.txt
echo "vm: new adapter status $?"
cat replug.txt
unplug replug

plug pulled_read
echo "vm: reading"
radioread PULLED.PER </dev/null >/dev/null 2>pulled-read.txt
echo "vm: pulled read status $?"
ended_after_pull "pulled read"
cat pulled-read.txt
[ -e PULLED.PER ] || echo "vm: pulled read wrote no file"
unplug pulled_read
echo "vm: done"
poweroff -f
EOF
chmod +x "$root/init"
vm_pack_root "$root" "$work/initrd.gz"

stages="normal pulled_write replug pulled_read"
for stage in $stages; do vm_start_radiosim "$build" "$work" "$stage"; done

# wait_for FILE PATTERN: until a line of FILE matches (while the guest runs,
# at most five minutes).
wait_for() {
  local _
  for _ in $(seq 3000); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    kill -0 "$vm_qemu_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "test-vm-usb: no \"$2\" in $(basename "$1")" >&2
  return 1
}
monitor() { echo "$*" >"$work/monitor.in"; }
plug() {  # plug STAGE: a new adapter on the stage's radiosim, once the guest asks
  wait_for "$work/console.txt" "^vm: plug $1"
  monitor "chardev-add serial,id=line_$1,path=$(readlink "$work/$1")"
  monitor "device_add usb-serial,id=adapter_$1,bus=xhci.0,chardev=line_$1,always-plugged=on,pcap=$work/$1.pcap"
}
unplug() { monitor "device_del adapter_$1"; }
stages_in_turn() {
  plug normal
  wait_for "$work/console.txt" "^vm: unplug normal" && unplug normal
  plug pulled_write
  wait_for "$work/pulled_write.commands" "^G1" && unplug pulled_write
  plug replug
  wait_for "$work/console.txt" "^vm: unplug replug" && unplug replug
  plug pulled_read
  wait_for "$work/pulled_read.commands" "^G7" && unplug pulled_read
}

mkfifo "$work/monitor.in" "$work/monitor.out"
echo "== booting the virtual machine"
start=$(date +%s)
vm_qemu "$kernel" "$work/initrd.gz" "$work/console.txt" -device qemu-xhci,id=xhci \
  -chardev pipe,id=monitor,path="$work/monitor" -mon chardev=monitor,mode=readline &
vm_qemu_pid=$!
timeout 900 cat "$work/monitor.out" >"$work/monitor.txt" &
stages_in_turn || monitor quit
wait "$vm_qemu_pid" || true
vm_qemu_pid=
echo "== the virtual machine ran $(( $(date +%s) - start )) s"
grep '^vm:\|^radioprog:\|^radioread:' "$work/console.txt" | tr -d '\r' | tee "$work/results.txt"

results=$work/results.txt
check "the virtual machine finished" grep -q "^vm: done$" "$results"
vm_check_runs "$results"
check "every conversation on the first adapter closed with a complete G9 (4 of 4)" \
  [ "$(grep -c '^G9$' "$work/normal.commands")" -eq 4 ]
check "pulled during the write: the device was lost" grep -q "^vm: pulled write status $STATUS_RADIO_FAILED$" "$results"
check "pulled during the write: said so" \
  grep -q "^radioprog: UHF460.PER: stopped on /dev/ttyUSB0 with [1-7] of 8 blocks written (the device was lost: .*partial personality" "$results"
check "pulled during the write: ended within a second" \
  awk '/^vm: pulled write ended/ { found = 1; ok = $5 < 1000 } END { exit !(found && ok) }' "$results"
check "pulled during the write: the file unchanged" grep -q "^vm: pulled write left the file unchanged$" "$results"
check "a new adapter afterwards: programmed and verified" grep -q "^vm: new adapter status $STATUS_DONE$" "$results"
check "a new adapter afterwards: a complete G9" [ "$(grep -c '^G9$' "$work/replug.commands")" -eq 1 ]
check "pulled during the read: the device was lost" grep -q "^vm: pulled read status $STATUS_RADIO_FAILED$" "$results"
check "pulled during the read: said so" grep -q "^radioread: /dev/ttyUSB0: the device was lost" "$results"
check "pulled during the read: ended within a second" \
  awk '/^vm: pulled read ended/ { found = 1; ok = $5 < 1000 } END { exit !(found && ok) }' "$results"
check "pulled during the read: no file written" grep -q "^vm: pulled read wrote no file$" "$results"
check "the adapters' control requests and bulk transfers: speed changes and modem lines" \
  python3 scripts/check_usb_trace.py "$work"/{normal,pulled_write,replug,pulled_read}.pcap
finish "virtual machine, USB adapter"
