#!/usr/bin/env bash
# install_packages_test.sh BUILD-DIR EXAMPLES-DIR: scripts/install-packages.sh
# against a fake apt-get, dpkg-query, id and sudo: a lock another program holds
# is waited for, a lock held past the bound fails with apt's words, and any
# other failure is not tried again.
set -uo pipefail
script=$(cd "$(dirname "${BASH_SOURCE[0]}")/../scripts" && pwd)/install-packages.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
passed=0
failed=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
fake() { printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
fake dpkg-query 'exit 1'  # nothing is installed
fake id 'echo 1000'       # not root: through sudo
fake sudo 'exec "$@"'
# apt-get: each call a line in calls; the lock is held for the first $LOCKED calls,
# $FAILURE is said by every call otherwise when set.
fake apt-get 'n=$(($(wc -l <"$WORK/calls") + 1)); echo "$*" >>"$WORK/calls"
if [ "$n" -le "$LOCKED" ]; then echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2; exit 100; fi
if [ -n "$FAILURE" ]; then echo "$FAILURE" >&2; exit 100; fi
exit 0'
install() {  # install LOCKED FAILURE BOUND: the script's status; its standard error in err
  : >"$work/calls"
  PATH=$work/bin:$PATH WORK=$work LOCKED=$1 FAILURE=$2 RADIO_APT_LOCK_SECONDS=$3 RADIO_APT_LOCK_RETRY_SECONDS=0 \
    bash "$script" somepackage >/dev/null 2>"$work/err"
}
calls() { wc -l <"$work/calls"; }

install 2 "" 600
check "a lock held twice: waited for, then installed" [ $? = 0 ]
check "the lists updated on the third try, then the install" [ "$(calls)" = 4 ]
check "and said it waits" grep -q "holds the package manager's lock; waiting for it" "$work/err"
check "apt-get waits for dpkg's lock itself" grep -q "^-o DPkg::Lock::Timeout=[0-9]* install -y -qq somepackage$" "$work/calls"

install 1000 "" 0
check "a lock held past the bound: fails" [ $? != 0 ]
check "with apt's words" grep -q "^E: Could not get lock" "$work/err"

install 0 "E: Unable to locate package somepackage" 600
check "another failure: fails" [ $? != 0 ]
check "at once, not tried again" [ "$(calls)" = 1 ]
check "with apt's words" grep -q "^E: Unable to locate package somepackage$" "$work/err"

echo "install_packages_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
