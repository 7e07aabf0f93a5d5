// What --port simulated (and the desk's simulated radio) holds between runs:
// its 256 bytes, as a radio image, in the tools' state folder beside the
// default run log, so that a read gives back what was programmed, as a radio
// on the bench does. Removing the file gives a fresh radio.
#pragma once

#include <string>

#include "link/sim_radio.h"

// "simulated-radio.img" beside the default run log
// ($XDG_STATE_HOME/radioprog/, %LOCALAPPDATA%\radioprog\); empty when there
// is no default log (the in-process tests): nothing is kept.
std::string simulated_radio_path(const std::string& default_log_path);

// The radio's bytes from that file; a missing file (or none named) leaves a
// fresh radio. The warning to say when the file is no radio image (the run
// then starts from a fresh radio), else empty.
std::string load_simulated_radio(SimRadio& radio, const std::string& path);

// Keeps the radio's bytes in that file (its folder made when missing); the
// warning to say when they could not be kept, else empty.
std::string save_simulated_radio(const SimRadio& radio, const std::string& path);
