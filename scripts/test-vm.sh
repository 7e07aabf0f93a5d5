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
build=$(cd "${1:-build}" && pwd)
examples=$(pwd)/examples

scripts/install-packages.sh qemu-system-x86 linux-image-amd64 busybox-static cpio gzip python3
kernel=$(ls /boot/vmlinuz-* | sort -V | tail -n 1)

work=$(mktemp -d)
sim=
cleanup() { [ -n "$sim" ] && kill "$sim" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
[ -n "${KEEP_VM_WORK:-}" ] && trap - EXIT

# The guest: busybox, the two tools with the libraries they load, a personality.
root=$work/root
mkdir -p "$root"/{bin,dev,proc,sys,work,lib64,lib/x86_64-linux-gnu}
cp /bin/busybox "$root/bin/"
for applet in sh mount stty echo cat wc sleep poweroff md5sum; do ln -s busybox "$root/bin/$applet"; done
cp "$build/radioprog/radioprog" "$build/radioread/radioread" "$root/bin/"
for library in $(ldd "$build/radioprog/radioprog" "$build/radioread/radioread" | grep -o '/[^ ]*\.so[^ ]*' | sort -u); do
  cp -L "$library" "$root$library"
done
cp "$examples/UHF460.PER" "$root/work/"
cat >"$root/init" <<'EOF'
#!/bin/sh
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
echo 0 >/proc/sys/kernel/printk
cd /work
export RADIO_COM1=/dev/ttyS1
stty -F /dev/ttyS1 9600 -crtscts
before=$(stty -F /dev/ttyS1 -g)
# Between the two markers (speeds the tools never use) only the radio's UART
# is busy: the results wait in a file while the console UART stays idle.
stty -F /dev/ttyS1 4800
stty -F /dev/ttyS1 -g >/dev/null
stty -F /dev/ttyS1 "$before"
{
  radioprog UHF460.PER </dev/null >/dev/null 2>prog.txt
  echo "vm: radioprog status $?"
  cat prog.txt
  radioread READ.PER </dev/null >/dev/null 2>read.txt
  echo "vm: radioread status $?"
  cat read.txt
  echo "vm: read file $(wc -c <READ.PER) bytes"
  after=$(stty -F /dev/ttyS1 -g)
  [ "$before" = "$after" ] && echo "vm: settings kept" || echo "vm: settings changed: $before -> $after"
  radioprog UHF460.PER </dev/null >/dev/null 2>/dev/null &
  sleep 2
  radioread SECOND.PER </dev/null >/dev/null 2>second.txt
  echo "vm: second tool status $?"
  cat second.txt
  wait
} >results.txt 2>&1
stty -F /dev/ttyS1 2400
stty -F /dev/ttyS1 "$before"
cat results.txt
echo "vm: done"
poweroff -f
EOF
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initrd.gz"

"$build/sim/radiosim" --link "$work/radio" --commands "$work/commands.txt" >/dev/null 2>"$work/sim.txt" &
sim=$!
for _ in $(seq 50); do [ -e "$work/radio" ] && break; sleep 0.1; done
device=$(readlink "$work/radio")

# Software emulation on purpose: the same on every CI machine, KVM or not.
echo "== booting the virtual machine"
start=$(date +%s)
timeout 600 qemu-system-x86_64 -machine accel=tcg -cpu max -m 256 -nodefaults -display none -no-reboot \
  -kernel "$kernel" -initrd "$work/initrd.gz" -append "console=ttyS0 rdinit=/init quiet panic=-1" \
  -serial "file:$work/console.txt" -serial "$device" \
  -trace 'serial_*' -D "$work/uart-trace.txt" || true
echo "== the virtual machine ran $(( $(date +%s) - start )) s"
grep '^vm:\|^radioprog:\|^radioread:' "$work/console.txt" | tr -d '\r' | tee "$work/results.txt"

passed=0
failed=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
check "the virtual machine finished" grep -q "^vm: done$" "$work/results.txt"
check "radioprog in the VM: programmed and verified" grep -q "^vm: radioprog status 0$" "$work/results.txt"
check "radioread in the VM: read and saved" grep -q "^vm: radioread status 0$" "$work/results.txt"
check "radioread in the VM: 872 bytes" grep -q "^vm: read file 872 bytes$" "$work/results.txt"
check "the port's settings the same after the runs" grep -q "^vm: settings kept$" "$work/results.txt"
check "a second tool on the port refused" grep -q "^vm: second tool status 3$" "$work/results.txt"
check "every conversation closed with a complete G9 (4 of 4)" [ "$(grep -c '^G9$' "$work/commands.txt")" -eq 4 ]
check "the UART's registers: modem lines and speed changes" \
  python3 scripts/check_uart_trace.py "$work/uart-trace.txt"
echo "virtual machine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
