// The two channels as CSV in the column set of the open cloning tools
// (Location, Name, Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq,
// DtcsCode, DtcsPolarity, RxDtcsCode, CrossMode, Mode, TStep, Skip, Power,
// Comment), and back over a personality: what the CSV cannot carry (the band,
// the options, the tone tables, Type 47 decoding, the channel flags, the
// text) stays the personality's.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/personality.h"

// A CSV file longer than this is no list of channels.
inline constexpr std::size_t MAX_CHANNEL_CSV_SIZE = 1 << 20;

// The channels as rows 1 and 2 (CRLF line ends). False with the reason when a
// channel holds what the CSV cannot say (a squelch type other than 0 to 3, a
// digital code number the radio has not, a frequency that is no number).
bool channels_csv(const PersonalityRecord& record, std::string& csv, std::string& problem);

// For each channel, the Location of the row it is read from; none keeps the
// channel as it is.
struct ChannelRows {
    std::array<std::optional<unsigned>, CHANNEL_COUNT> location{1u, 2u};
};

// "5,7", "5," (channel 2 kept), ",7" (channel 1 kept). False when the text is
// none of these.
bool parse_channel_rows(std::string_view text, ChannelRows& rows);

// Reads the chosen rows into the channels, by the header's column names
// (case and order free; columns the radio has no use for ignored). Without a
// Location column the rows count from 1. A channel whose row has no
// Frequency column keeps its frequencies, one without a Tone column its
// squelch. False, with the problem ("SOURCE:LINE: Location 2, Offset: ..."),
// when the CSV is not readable or a chosen row holds what the radio cannot
// hold; the record is then unchanged.
bool read_channels_csv(std::string_view text, const std::string& source, const ChannelRows& rows,
                       PersonalityRecord& record, std::string& problem);
