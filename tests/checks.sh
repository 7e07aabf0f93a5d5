# shellcheck shell=bash
# The checks every test script counts, sourced: check, finish, and
# wait_until for what a check awaits.
passed=0
failed=0

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

finish() {  # finish NAME: the summary, and the status of the whole script
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# wait_until SECONDS COMMAND...: true as soon as COMMAND succeeds (tried every
# 50 ms), false once SECONDS have passed without it. The bound is for a run
# that went wrong, far above what a loaded machine takes.
wait_until() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do [ "$SECONDS" -lt "$end" ] || return 1; sleep 0.05; done
}

running() { ps -o stat= -p "$1" 2>/dev/null | grep -qv Z; }  # running PID: not ended (a zombie has ended)
# ended_within SECONDS PID: the process ended by then; else it is killed and the check fails.
ended_within() {
  if wait_until "$1" eval "! running $2"; then return 0; fi
  kill -KILL "$2" 2>/dev/null
  return 1
}
