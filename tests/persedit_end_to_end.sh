#!/usr/bin/env bash
# persedit end to end: the example files round trip through the text form;
# a new personality is made from the template, edited, checked, programmed
# into radiosim and read back, and the difference is only what a read changes.
# usage: persedit_end_to_end.sh BUILD-DIR EXAMPLES-DIR
# shellcheck source=tests/end_to_end_common.sh
source "$(dirname "$0")/end_to_end_common.sh" "$@"

for per in "$examples"/*.PER; do
  name=$(basename "$per" .PER)
  "$edit" export "$per" "$name.toml" && "$edit" import "$name.toml" "$name.back"
  check "round trip of $name" cmp -s "$per" "$name.back"
done

"$edit" template NEW.toml
check "template: status 0" [ $? -eq 0 ]
"$edit" import NEW.toml EDITED.PER
"$edit" set EDITED.PER channel.1.rx_freq_mhz=155.025 channel.1.tx_freq_mhz=155.025 \
  channel.1.tx_squelch_type=2 channel.1.tx_squelch_value=885 'radio_text.line_1=Unit 7 north'
check "set: status 0" [ $? -eq 0 ]
"$edit" check EDITED.PER >check.txt
check "check: status 0" [ $? -eq 0 ]
check "check: nothing said" [ ! -s check.txt ]
"$edit" set EDITED.PER channel.2.tx_freq_mhz=155.0 >/dev/null 2>&1
"$edit" check EDITED.PER >check-pair.txt
check "check: the pair rule" grep -q "^channel.2: radioprog refuses it: Invalid TX/RX frequency pair" check-pair.txt
"$edit" set EDITED.PER channel.2.tx_freq_mhz=0

# A UHF frequency in a VHF file: the radio would hold another one, so
# persedit check says so and radioprog refuses it before the radio hears "G1".
cp EDITED.PER OOB.PER
"$edit" set OOB.PER channel.1.tx_freq_mhz=462.5625 channel.1.rx_freq_mhz=462.5625 >/dev/null
"$edit" check OOB.PER >check-oob.txt
check "check: the radio would not hold it" grep -q \
  "^channel.1.rx_freq_mhz: radioprog refuses it: Channel 1 RX frequency 462.5625 MHz is outside band 1. The radio would hold 52.9625 MHz.$" \
  check-oob.txt
start_sim "$work/refusing" --no-line-timing --commands refusing.cmd
RADIO_COM1=$work/refusing "$bin/radioprog/radioprog" -q OOB.PER </dev/null 2>oob.txt
check "radioprog of it: status 9" [ $? -eq 9 ]
check "radioprog of it: no G1 at the radio" [ "$(grep -c '^G1' refusing.cmd)" -eq 0 ]
RADIO_COM1=$work/refusing "$bin/radioprog/radioprog" --check OOB.PER </dev/null >oob-check.txt 2>/dev/null
check "radioprog --check of it: status 9" [ $? -eq 9 ]
check "radioprog --check of it: the reason on standard output" grep -q "^refused: channel.1.rx_freq_mhz: " oob-check.txt
RADIO_COM1=$work/refusing "$bin/radioread/radioread" --compare OOB.PER </dev/null >/dev/null 2>oob-compare.txt
check "radioread --compare of it: status 9" [ $? -eq 9 ]
check "radioread --compare of it: said" grep -q "radioprog would refuse it" oob-compare.txt

start_sim "$work/radio" --no-line-timing
RADIO_COM1=$work/radio "$bin/radioprog/radioprog" -q EDITED.PER </dev/null 2>prog.txt
check "radioprog: status 0" [ $? -eq 0 ]
RADIO_COM1=$work/radio "$bin/radioread/radioread" -q READ.PER </dev/null 2>read.txt
check "radioread: status 0" [ $? -eq 0 ]
"$edit" diff EDITED.PER READ.PER >diff.txt
check "diff: status 1" [ $? -eq 1 ]
check "diff: only what a read changes" [ "$(cut -d: -f1 diff.txt | tr '\n' ' ')" = \
  "software_version radio_text.line_1 channel.1.talk_around_tx_freq_mhz " ]
check "diff: the text is not in the radio" grep -qx 'radio_text.line_1: "Unit 7 north" -> ""' diff.txt

finish persedit-end-to-end
