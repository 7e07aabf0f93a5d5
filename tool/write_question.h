// The question a front end may ask before a radio is written (the desk asks
// it; the command-line tools do not): the file, the port, and what the write
// changes, field by field, between what the radio holds now and the image.
#pragma once

#include <string>

#include "codec/radio_image.h"
#include "common/exit_status.h"
#include "tool/station.h"

// "3 fields change: channel.2.rx_freq_mhz 155.00000 → 156.00000, ...", or
// "the radio already holds this personality".
std::string write_changes_line(const RadioImage& held, const RadioImage& to_write);

// Asks Write or Cancel (QuestionKind::write) before the first block, with
// what the radio holds now: `held`, or read from the radio here when it is
// null. Goes on when Write is answered; stops with declined, nothing
// written, on Cancel, or with the read's failure.
Step ask_before_writing(Station& station, const std::string& name, const RadioImage& to_write, const RadioImage* held);
