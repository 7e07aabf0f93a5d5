// Comparing a radio with a personality file, field by field: what the radio
// holds against what programming the file would put into it.
#pragma once

#include <string>

#include "common/exit_status.h"
#include "common/personality.h"
#include "tool/station.h"

// The compare operation's request: the file's name, its own record, and what
// a radio programmed from it holds, decoded as a read would decode it.
struct CompareRequest {
    std::string name;
    std::string folder;  // the folder the file must be inside (tool/run_files.h); empty: by the path
    PersonalityRecord as_written;
    PersonalityRecord as_programmed;
};

// The file to compare with: it must exist, be a personality and be one
// radioprog writes. Goes on with the request filled, or stops with no_file,
// file_failed or refused and the line that says why.
Step load_file_to_compare(const std::string& name, CompareRequest& request);

// The compare operation: the radio read and compared, each field that
// differs in the report ("FIELD: file X, radio Y"). done when the radio holds
// what the file gives, verify_failed when it differs, checksum_failed when a
// channel block failed its checksum and nothing was compared.
Outcome compare_radio_with_file(Station& station, const CompareRequest& request);
