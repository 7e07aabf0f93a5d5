// --repeat: one radio after another on the same port, each with its own
// outcome and line in the log, and one line for the whole series.
#pragma once

#include <functional>
#include <string>

#include "tool/tool_frame.h"

// One radio of the series (numbered from 1): returns its exit status with
// frame.outcome saying what happened and, when it failed, `failure` the
// short reason for the series' line ("the radio did not answer").
using SeriesRadio = std::function<ExitStatus(int number, std::string& failure)>;

// Runs radio after radio until Esc (or the end of input) at "Connect the next
// radio, then press a key. Esc ends.". A radio that fails does not end the
// series. frame.outcome becomes the series' line, "WHAT: 12 radios DONE, 1
// failed (radio 7: reason)". Returns done when every radio succeeded, else
// the first failed radio's status.
ExitStatus run_radio_series(ToolFrame& frame, const ToolEnvironment& env, const std::string& what, const char* done,
                     const SeriesRadio& radio);
