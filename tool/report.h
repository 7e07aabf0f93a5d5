// The plain-text report of one personality.
#pragma once

#include <string>

#include "common/personality.h"

// Appends the whole report (header, text, options, tone tables, channels, end
// mark and form feed) for the file named as typed.
void print_report(std::string& out, const PersonalityRecord& record, const std::string& file_name);

// Appends the two lines written for a file that is not a personality.
void print_invalid_personality(std::string& out, const std::string& file_name);

// Appends the line of channel 1 or 2.
void print_channel_row(std::string& out, const PersonalityRecord& record, int channel_number);

// The band name of the header; codes outside 0..4 get a readable stand-in.
std::string band_name(std::uint16_t band);
