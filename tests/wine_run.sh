# shellcheck shell=bash
# wine_run PROGRAM ARG...: PROGRAM under wine (WINEPREFIX set), its status
# and its standard error as they are, with Wine's own errors on that standard
# error too, so that a program that ended without a word of its own (no file,
# nothing said) says why. About one start in a few thousand, Wine 8's loader
# finds the place of the shared user data taken ("failed to map the shared
# user data: c0000018", status 1) and the program never runs: that start alone
# is tried again, at most twice, and said. Each such start and every status
# other than 0 is noted in the file $wine_notes when that is set (else
# the retries on standard error).
wine_run() {
  local what="${1##*/} ${*:2}" status attempt said note
  said=$(mktemp)
  for attempt in 1 2 3; do
    status=0
    WINEDEBUG=-all,err+all wine "$@" 2>"$said" || status=$?
    grep -q "wine: failed to map the shared user data" "$said" || break
    note="$what: Wine did not start it (try $attempt): $(cat "$said")"
    if [ -n "${wine_notes:-}" ]; then echo "$note" >>"$wine_notes"; else echo "$note" >&2; fi
  done
  cat "$said" >&2
  rm -f "$said"
  [ "$status" -eq 0 ] || [ -z "${wine_notes:-}" ] || echo "$what: status $status" >>"$wine_notes"
  return "$status"
}
