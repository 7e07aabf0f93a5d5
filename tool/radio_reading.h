// Reading a radio: its identification, its image decoded into a record, and
// the record saved as a personality file. radioread and radioprog's backup
// read the same way.
#pragma once

#include <cstdint>
#include <string>

#include "codec/radio_image.h"
#include "common/exit_status.h"
#include "common/personality.h"
#include "tool/station.h"

struct RadioReading {
    RadioImage image{};
    PersonalityRecord record;
};

// The identification from a short conversation of its own: the type code and
// the software version. False when the radio did not answer it completely.
bool identify_radio(Station& station, std::uint8_t identification[2]);

// The identify operation: the radio's type and software version in the
// report ("/dev/ttyUSB0: radio type 35, software version 12"). radio_failed
// when it did not answer or is of another type.
Outcome identify_radio_on(Station& station);

// The identification (the read goes on without it), then the image, decoded.
// Stops with radio_failed, its words and reason saying why.
Step read_personality_from_radio(Station& station, RadioReading& reading);

// The first channel block that fails the radio's checksum, shown in a box and
// worded for the outcome line ("the channel 2 block failed its checksum (line
// noise or damaged radio memory)"); empty when every block passes.
std::string say_failed_checksum(Screen& screen, const RadioImage& image);

// Where what was read is saved: the personality file, the image's 256 bytes,
// or both; with new_files_only a file of either name is never replaced.
struct ReadingTargets {
    std::string personality;  // empty: none
    std::string image;        // empty: none
    bool new_files_only = false;
    std::string folder = "";  // the folder the files must be inside (tool/run_files.h); empty: by the path
};

// Saves what was read. Comes to done, file_failed (not saved), or
// checksum_failed (saved as read, but a channel block failed the radio's
// checksum).
Outcome save_reading(Station& station, const ReadingTargets& targets, const RadioReading& reading);

// The read operation: each target that exists is asked about (before the
// radio is read, and again when another program made or replaced it
// meanwhile), the radio is read and what it holds saved, and the log's line
// names the file. declined when overwriting was refused.
Outcome read_radio_into(Station& station, const ReadingTargets& targets);

// The log's file: the personality file as saved, else the image.
void log_reading(Station& station, const ReadingTargets& targets, const RadioReading& reading);
