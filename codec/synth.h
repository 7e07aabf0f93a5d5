// Synthesizer divider words from channel frequencies, and the marked-receive table.
#pragma once

#include <array>
#include <cstdint>

#include "codec/extended.h"
#include "codec/radio_image.h"
#include "common/personality.h"

inline namespace EXTENDED_NAMESPACE {

enum class SynthKind { receive, transmit, talk_around };

inline constexpr double HZ_PER_MHZ = 1e6;
// The receiver's offset from the channel: the synthesizer runs 45 MHz above a
// VHF receive frequency and 45 MHz below a UHF one.
inline constexpr double INJECTION_OFFSET_HZ = 45e6;

inline constexpr std::size_t MARKED_RX_TABLE_SIZE = 160;
// Receive frequencies in MHz, ascending: 28 VHF entries, then 44 UHF groups of three.
extern const std::array<double, MARKED_RX_TABLE_SIZE> marked_rx_table;

// The reference divider, prescaler and band come from the record.
SynthWord encode_synth_word(double freq_mhz, SynthKind kind, std::uint16_t step_5khz,
                            const PersonalityRecord& record);

// True when the frequency lies in [T, T + 0.03] of some table entry T.
bool is_marked_rx(double rx_freq_mhz);

// The prescaler modulus P the encoder uses for this band and prescaler flag.
std::uint32_t encoder_prescaler_modulus(std::uint16_t band, std::uint16_t standard_prescaler);

}  // namespace EXTENDED_NAMESPACE
