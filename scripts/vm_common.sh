# shellcheck shell=bash
# shellcheck disable=SC2034  # the statuses are those of the scripts that source this
# vm_common.sh: what the virtual machine tests (test-vm.sh, test-vm-usb.sh)
# share: the exit statuses they expect, the guest's root folder and initramfs,
# the QEMU command line, radiosim on a host pseudo-terminal and the checks
# (check and finish, from tests/checks.sh).
# Sourced, not run.

# shellcheck source=scripts/start_radiosim.sh
source "$(dirname "${BASH_SOURCE[0]}")/start_radiosim.sh"
# shellcheck source=tests/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/checks.sh"

# The exit statuses the guests' runs must end with, in one place.
STATUS_DONE=0          # programmed and verified; read and saved
STATUS_PORT_FAILED=3   # a second tool on the port is refused
STATUS_RADIO_FAILED=4  # the radio did not answer, or the device was lost

vm_packages() { scripts/install-packages.sh qemu-system-x86 linux-image-amd64 busybox-static cpio gzip python3; }

# vm_prepare BUILD-DIR: the packages, then build, examples, kernel and a work
# folder that goes, with radiosim and the guest, when the test ends (kept with
# KEEP_VM_WORK set).
vm_qemu_pid=
vm_prepare() {
  vm_packages
  build=$(cd "$1" && pwd)
  examples=$(pwd)/examples
  kernel=$(vm_kernel)
  work=$(mktemp -d)
  trap vm_cleanup EXIT
  [ -z "${KEEP_VM_WORK:-}" ] || trap - EXIT
}
vm_cleanup() {
  [ -z "$vm_qemu_pid" ] || kill "$vm_qemu_pid" 2>/dev/null || true
  vm_stop_radiosims
  rm -rf "$work"
}

# The newest kernel of this machine, and its version (its modules' folder).
vm_kernel() { ls /boot/vmlinuz-* | sort -V | tail -n 1; }
vm_kernel_version() { local kernel; kernel=$(vm_kernel); echo "${kernel#/boot/vmlinuz-}"; }

# vm_make_root ROOT BUILD EXAMPLES APPLET...: busybox with those applets, the
# two tools with the libraries they load, and UHF460.PER in /work.
vm_make_root() {
  local root=$1 build=$2 examples=$3; shift 3
  mkdir -p "$root"/{bin,dev,proc,sys,work,lib64,lib/x86_64-linux-gnu}
  cp /bin/busybox "$root/bin/"
  local applet library
  for applet in sh mount stty echo cat wc sleep poweroff md5sum "$@"; do ln -sf busybox "$root/bin/$applet"; done
  cp "$build/radioprog/radioprog" "$build/radioread/radioread" "$root/bin/"
  for library in $(ldd "$build/radioprog/radioprog" "$build/radioread/radioread" | grep -o '/[^ ]*\.so[^ ]*' | sort -u); do
    cp -L "$library" "$root$library"
  done
  cp "$examples/UHF460.PER" "$root/work/"
  install -m 755 scripts/vm_guest_runs.sh "$root/bin/vm-runs"
}

# vm_pack_root ROOT INITRD: the root folder (with its /init) as a gzip'd cpio.
vm_pack_root() { (cd "$1" && find . | cpio -o -H newc --quiet | gzip -1) >"$2"; }

# vm_start_radiosim BUILD WORK NAME: a radiosim whose device is linked at
# WORK/NAME, commands in WORK/NAME.commands, what it says in WORK/NAME.err;
# its pid is appended to vm_sims. Fails when it does not start.
vm_sims=()
vm_start_radiosim() {
  local build=$1 work=$2 name=$3 status=0
  start_radiosim "$build/sim/radiosim" "$work/$name" --commands "$work/$name.commands" || status=$?
  vm_sims+=("$radiosim_pid")
  return $status
}
vm_stop_radiosims() { local pid; for pid in "${vm_sims[@]}"; do kill "$pid" 2>/dev/null || true; done; }

# vm_qemu KERNEL INITRD CONSOLE-FILE QEMU-ARGUMENT...: the guest, under
# software emulation on purpose (the same on every CI machine, KVM or not).
vm_qemu() {
  local kernel=$1 initrd=$2 console=$3; shift 3
  timeout 600 qemu-system-x86_64 -machine accel=tcg -cpu max -m 256 -nodefaults -display none -no-reboot \
    -kernel "$kernel" -initrd "$initrd" -append "console=ttyS0 rdinit=/init quiet panic=-1" \
    -serial "file:$console" "$@" || true
}

# vm_check_runs RESULTS: what vm-runs found in the guest.
vm_check_runs() {
  local results=$1
  check "radioprog in the VM: programmed and verified" grep -q "^vm: radioprog status $STATUS_DONE$" "$results"
  check "radioread in the VM: read and saved" grep -q "^vm: radioread status $STATUS_DONE$" "$results"
  check "radioread in the VM: 872 bytes" grep -q "^vm: read file 872 bytes$" "$results"
  check "the port's settings the same after the runs" grep -q "^vm: settings kept$" "$results"
  check "a second tool on the port refused" grep -q "^vm: second tool status $STATUS_PORT_FAILED$" "$results"
}
