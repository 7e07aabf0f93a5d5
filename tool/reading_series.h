// A series of readings: radio after radio read into new files of a folder,
// numbered on from the numbers its files begin with.
#pragma once

#include <string>

#include "common/exit_status.h"
#include "tool/station.h"

// The folder must be one this user may make files in; stops with file_failed
// and the line that says why.
Step check_series_folder(const std::string& folder);

// Reads radio after radio (tool/radio_series.h) into "007_12-24-26.PER" and
// on, the number after those of the folder's files, the radio's date stamp
// after it; never replaces a file.
Outcome read_radio_series(Station& station, const std::string& folder);
