#!/usr/bin/env bash
# test-vm.sh [BUILD-DIR]: runs radioprog and radioread inside a small virtual
# machine whose second serial port is a 16550A on the Linux 8250 driver,
# connected to radiosim on a pseudo-terminal of this machine. Checks, from
# QEMU's trace of the UART's registers and from the guest: DTR and RTS up
# while the port is open, every speed change only once the transmitter is
# empty, the port's settings the same after a run as before, a second tool on
# the port refused, each run's status, and a complete "G9" at the radio.
# Runs under software emulation (about a minute).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/vm_common.sh
. scripts/vm_common.sh
vm_prepare "${1:-build}"

# The guest: busybox, the two tools with the libraries they load, a personality.
root=$work/root
vm_make_root "$root" "$build" "$examples"
cat >"$root/init" <<'EOF'
#!/bin/sh
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
echo 0 >/proc/sys/kernel/printk
cd /work
stty -F /dev/ttyS1 9600 -crtscts
before=$(stty -F /dev/ttyS1 -g)
# Between the two markers (speeds the tools never use) only the radio's UART
# is busy: the results wait in a file while the console UART stays idle.
stty -F /dev/ttyS1 4800
stty -F /dev/ttyS1 -g >/dev/null
stty -F /dev/ttyS1 "$before"
vm-runs /dev/ttyS1 >results.txt 2>&1
stty -F /dev/ttyS1 2400
stty -F /dev/ttyS1 "$before"
cat results.txt
echo "vm: done"
poweroff -f
EOF
chmod +x "$root/init"
vm_pack_root "$root" "$work/initrd.gz"

vm_start_radiosim "$build" "$work" radio
device=$(readlink "$work/radio")

echo "== booting the virtual machine"
start=$(date +%s)
vm_qemu "$kernel" "$work/initrd.gz" "$work/console.txt" -serial "$device" -trace 'serial_*' -D "$work/uart-trace.txt"
echo "== the virtual machine ran $(( $(date +%s) - start )) s"
grep '^vm:\|^radioprog:\|^radioread:' "$work/console.txt" | tr -d '\r' | tee "$work/results.txt"

check "the virtual machine finished" grep -q "^vm: done$" "$work/results.txt"
vm_check_runs "$work/results.txt"
check "every conversation closed with a complete G9 (4 of 4)" [ "$(grep -c '^G9$' "$work/radio.commands")" -eq 4 ]
check "the UART's registers: modem lines and speed changes" \
  python3 scripts/check_uart_trace.py "$work/uart-trace.txt"
finish "virtual machine"
