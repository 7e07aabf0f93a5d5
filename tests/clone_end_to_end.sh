#!/usr/bin/env bash
# A radio read into a file programs a second radio with the same image, and
# the file read differs from the one programmed only in what the image does
# not carry: the radio text, the talk-around fields, tone D of an
# alternate-format table, option bit 5 (the image holds channel 1's bsy
# there) and the software version the radio reports of itself.
# usage: clone_end_to_end.sh BUILD-DIR EXAMPLES-DIR
# shellcheck source=tests/end_to_end_common.sh
source "$(dirname "$0")/end_to_end_common.sh" "$@"

not_carried='^(radio_text\.line_[1-7]|software_version|options\.option_bit5|channel\.[12]\.talk_around_tx_(freq_mhz|step_5khz)|tone_table\.[12]\.tone_d_hz):'

# only_not_carried DIFF ORIGINAL: every field named is one the image does not
# carry; a tone D only of a table ORIGINAL has in the alternate format.
only_not_carried() {
  local field table format_lines
  ! grep -Ev "$not_carried" "$1" || return 1
  for field in $(grep -o '^tone_table\.[12]\.tone_d_hz' "$1"); do
    table=${field:11:1}
    # Whole before it is searched: grep -q stops at its match, and the writer's
    # SIGPIPE would fail the pipeline under pipefail.
    format_lines=$("$edit" export "$2" | grep -A1 "^\[tone_table\.$table\]") || return 1
    grep -q '^tone_table_format = 1' <<<"$format_lines" || return 1
  done
}

cp "$examples/UNIT7.PER" UNIT7.PER
cp "$examples/UHF460.PER" UHF460.PER
# An empty VHF channel with the 5 kHz step flag set.
cp UNIT7.PER EMPTY2.PER
"$edit" set EMPTY2.PER channel.2.rx_freq_mhz=0 channel.2.tx_freq_mhz=0 channel.2.rx_step_5khz=1 >/dev/null
check "a channel emptied" [ $? -eq 0 ]

start_sim "$work/first" --no-line-timing --image first.img || exit 1
start_sim "$work/second" --no-line-timing --image second.img || exit 1
for example in UNIT7 UHF460 EMPTY2; do
  RADIO_COM1=$work/first "$prog" "$example.PER" </dev/null 2>"program-$example.txt"
  check "$example: programmed into the first radio" [ $? -eq 0 ]
  RADIO_COM1=$work/first "$read" "READ-$example.PER" </dev/null 2>"read-$example.txt"
  check "$example: the first radio read into a file" [ $? -eq 0 ]
  RADIO_COM1=$work/second "$prog" "READ-$example.PER" </dev/null 2>"clone-$example.txt"
  check "$example: the file read programs the second radio" [ $? -eq 0 ]
  # The date text (bytes 2 to 15) is each run's own stamp.
  check "$example: the two radios hold the same image" \
    eval 'cmp -s -n 2 first.img second.img && cmp -s -i 16 first.img second.img'
  "$edit" diff "$example.PER" "READ-$example.PER" >"diff-$example.txt"
  check "$example: the file read differs only in what the image does not carry" \
    only_not_carried "diff-$example.txt" "$example.PER"
  RADIO_COM1=$work/first "$read" --compare "READ-$example.PER" </dev/null >"compare-read-$example.txt" 2>&1
  check "$example: radioread --compare calls the file read the same as its radio" [ $? -eq 0 ]
  RADIO_COM1=$work/second "$read" --compare "$example.PER" </dev/null >"compare-$example.txt" 2>&1
  check "$example: radioread --compare calls the second radio the same as the file programmed" [ $? -eq 0 ]
  "$edit" check "READ-$example.PER" >"check-$example.txt" 2>&1
  check "$example: persedit check finds nothing radioprog refuses in the file read" \
    eval "! grep -q 'radioprog refuses it' check-$example.txt"
done
[ -n "${VERBOSE:-}" ] && cat diff-*.txt
finish clone_end_to_end
