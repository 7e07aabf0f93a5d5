// The encoder: a checked personality record becomes the radio's image.
#pragma once

#include "codec/extended.h"
#include "codec/radio_image.h"
#include "common/personality.h"

inline namespace EXTENDED_NAMESPACE {

// Fills an all-zero image from the record, in the radio's order: options,
// channels, then tone table 1 and 2 (timing, records). The record is encoded
// as it stands: the channel rules prepare it (tone D of an alternate-format
// table is tone B's copy by then).
void encode_radio_image(const PersonalityRecord& record, RadioImage& image);

void encode_radio_options(const PersonalityRecord& record, RadioImage& image);
void encode_channels(const PersonalityRecord& record, RadioImage& image);
void encode_tone_timing(const PersonalityRecord& record, std::size_t table, RadioImage& image);
void encode_tone_records(const PersonalityRecord& record, std::size_t table, RadioImage& image);

// The 16 bytes of one tone record for a tone above 0 Hz (all zero otherwise).
std::array<std::uint8_t, ToneRecord::SIZE> encode_tone_record(double tone_hz);

}  // namespace EXTENDED_NAMESPACE
