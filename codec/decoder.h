// The decoder: any 256-byte image read from a radio becomes a personality record.
#pragma once

#include "codec/extended.h"
#include "codec/radio_image.h"
#include "common/personality.h"

inline namespace EXTENDED_NAMESPACE {

// Fills the record (cleared by the caller, apart from software_version) from
// the image. Accepts any bytes; checksums are not looked at.
void decode_radio_image(const RadioImage& image, PersonalityRecord& record);

void decode_radio_options(const RadioImage& image, PersonalityRecord& record);
void decode_channels(const RadioImage& image, PersonalityRecord& record);
void decode_tone_table(const RadioImage& image, std::size_t table, PersonalityRecord& record);

}  // namespace EXTENDED_NAMESPACE
