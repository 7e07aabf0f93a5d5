#!/usr/bin/env bash
# install-packages.sh PACKAGE...: installs with apt-get (as root, or through
# sudo) those of the Debian packages that are not installed yet. A package
# of another architecture (name:arm64) adds that architecture first. Without
# root and without sudo it says what to run and fails. When another apt-get
# or dpkg holds the package manager's lock, it waits for it, at most
# RADIO_APT_LOCK_SECONDS (600) in all, trying again every
# RADIO_APT_LOCK_RETRY_SECONDS (5).
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "As root, run:  apt-get install ${missing[*]}" >&2
    echo "then run this command again." >&2
    exit 1
  fi
  as_root=(sudo)
fi
give_up=$((SECONDS + ${RADIO_APT_LOCK_SECONDS:-600}))
# as_root COMMAND...: run as root; while another program holds the lock
# (apt-get waits for dpkg's by itself, not for that of the package lists, nor
# does dpkg), again after a pause until give_up.
as_root() {
  local said status
  said=$(mktemp)
  while :; do
    status=0
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@" 2>"$said" || status=$?
    if [ "$status" -eq 0 ] || [ "$SECONDS" -ge "$give_up" ] ||
      ! grep -qiE "could not get lock|locked by another process" "$said"; then
      cat "$said" >&2
      rm -f "$said"
      return "$status"
    fi
    echo "install-packages.sh: another program holds the package manager's lock; waiting for it" \
      "(at most $((give_up - SECONDS)) s more)" >&2
    sleep "${RADIO_APT_LOCK_RETRY_SECONDS:-5}"
  done
}
lock_wait() { local left=$((give_up - SECONDS)); echo "DPkg::Lock::Timeout=$((left > 0 ? left : 0))"; }
echo "Installing the missing Debian packages: ${missing[*]}"
for p in "${missing[@]}"; do
  case $p in
    *:*) dpkg --print-foreign-architectures | grep -qx "${p#*:}" || as_root dpkg --add-architecture "${p#*:}" ;;
  esac
done
as_root apt-get -o "$(lock_wait)" update -qq
as_root apt-get -o "$(lock_wait)" install -y -qq "${missing[@]}"
