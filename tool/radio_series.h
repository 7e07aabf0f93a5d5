// A series: one radio after another on the same port, each with its own
// outcome and line in the log, and one outcome for the whole series.
#pragma once

#include <functional>
#include <string>

#include "common/exit_status.h"
#include "tool/station.h"

// One radio of the series (numbered from 1): what it came to, with the short
// reason for the series' line when it failed ("the radio did not answer").
using SeriesRadio = std::function<Outcome(int number)>;

// Runs radio after radio until Esc (or the end of input) at "Connect the next
// radio, then press a key. Esc ends.", the port opened afresh for each radio
// after the first (open when the series begins). A radio that fails, also
// one whose port cannot be opened, does not end the series; each radio is logged and told (Station::radio_done) as it ends. Comes to the
// series' line, "WHAT: 12 radios DONE, 1 failed (radio 7: reason)", with
// done when every radio succeeded, else the first failed radio's status.
Outcome run_radio_series(Station& station, const std::string& what, const char* done, const SeriesRadio& radio);
