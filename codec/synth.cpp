/*
 * Turns a channel frequency into the fields of a synthesizer divider word, and tells whether a
 * receive frequency falls in a marked window. The frequency, shifted by the injection offset for
 * receive, is divided by the band's channel step in Extended arithmetic. The rounded count is then
 * split by the prescaler modulus into m and a. The record's band code steers the step, the
 * reference divider and the modulus alike.
 */
#include "codec/synth.h"

#include "codec/extended.h"
#include "common/band_plan.h"

inline namespace EXTENDED_NAMESPACE {

// is_marked_rx tests entry by entry and does not depend on the order.
const std::array<double, MARKED_RX_TABLE_SIZE> marked_rx_table = {
    136.54, 137.905, 139.27, 140.635, 142.0, 143.365, 144.735, 146.1,
    147.465, 148.83, 150.195, 151.56, 152.925, 154.29, 155.655, 157.02,
    158.385, 159.755, 161.12, 162.485, 163.85, 165.215, 166.58, 167.945,
    169.31, 170.675, 172.04, 173.41, 440.375, 440.4, 440.425, 441.062,
    441.087, 441.112, 441.737, 441.762, 441.787, 442.425, 442.45, 442.475,
    443.112, 443.137, 443.162, 443.787, 443.812, 443.837, 444.475, 444.5,
    444.525, 445.162, 445.187, 445.212, 445.837, 445.862, 445.887, 446.525,
    446.55, 446.575, 447.212, 447.237, 447.262, 447.887, 447.912, 447.937,
    448.575, 448.6, 448.625, 449.25, 449.275, 449.3, 449.937, 449.962,
    449.987, 450.625, 450.65, 450.675, 451.3, 451.325, 451.35, 451.987,
    452.012, 452.037, 452.662, 452.687, 452.712, 453.35, 453.375, 453.4,
    454.037, 454.062, 454.087, 454.712, 454.737, 454.762, 455.4, 455.425,
    455.45, 456.087, 456.112, 456.137, 456.762, 456.787, 456.812, 457.45,
    457.475, 457.5, 458.125, 458.15, 458.175, 458.812, 458.837, 458.862,
    459.5, 459.525, 459.55, 460.175, 460.2, 460.225, 460.862, 460.887,
    460.912, 461.55, 461.575, 461.6, 462.225, 462.25, 462.275, 462.912,
    462.937, 462.962, 463.587, 463.612, 463.637, 464.275, 464.3, 464.325,
    464.962, 464.987, 465.012, 465.637, 465.662, 465.687, 466.325, 466.35,
    466.375, 467.012, 467.037, 467.062, 467.687, 467.712, 467.737, 468.375,
    468.4, 468.425, 469.05, 469.075, 469.1, 469.737, 469.762, 469.787,
};

namespace {

// The rounding bias is the single-precision value of 0.005.
constexpr float ROUNDING_BIAS = 0.005f;
constexpr double MARKED_WINDOW_MHZ = 0.03;

// Divider times channel step is constant for each reference: 2560 * 5 kHz, 2048 * 6.25 kHz and
// 1024 * 12.5 kHz all make 12.8 MHz, and the other set makes 13.2 MHz. A new step must keep that
// product.
std::uint32_t reference_divider(bool vhf, bool step_5khz, bool standard_ref) {
    if (!vhf) return standard_ref ? 1024 : 1056;
    if (step_5khz) return standard_ref ? 2560 : 2640;
    return standard_ref ? 2048 : 2112;
}

}  // namespace

// The flag works in opposite directions: set, it selects 64 on VHF but 128 on UHF. Band 4 ignores
// it, and a code beyond the plan follows the UHF rule.
std::uint32_t encoder_prescaler_modulus(std::uint16_t band, std::uint16_t standard_prescaler) {
    if (is_vhf_band(band)) return standard_prescaler ? 64 : 128;
    if (band == 4) return 64;
    return standard_prescaler ? 128 : 64;
}

SynthWord encode_synth_word(double freq_mhz, SynthKind kind, std::uint16_t step_5khz,
                            const PersonalityRecord& record) {
    const bool vhf = is_vhf_band(record.band);
    const bool standard_ref = record.standard_ref_osc != 0;
    const Extended f(freq_mhz);
    SynthWord word;
    Extended x;
    const double step_hz = channel_step_hz(record.band, step_5khz);
    if (vhf) {
        // A zero frequency clears r on VHF, yet receive still counts the offset alone: 45 MHz / 5
        // kHz = 9000.
        word.r = freq_mhz == 0.0 ? 0 : reference_divider(true, step_5khz != 0, standard_ref);
        if (kind == SynthKind::receive)
            x = (f * Extended(HZ_PER_MHZ) + Extended(INJECTION_OFFSET_HZ)) / Extended(step_hz);
        else
            x = f * Extended(HZ_PER_MHZ) / Extended(step_hz);
    } else {
        // UHF keeps its divider at zero frequency; receive then takes a count of 0 instead of the
        // negative one the offset would give.
        word.r = reference_divider(false, false, standard_ref);
        if (kind == SynthKind::receive)
            x = freq_mhz == 0.0 ? Extended(0.0) : (f * Extended(HZ_PER_MHZ) - Extended(INJECTION_OFFSET_HZ)) / Extended(step_hz);
        else
            x = f * Extended(HZ_PER_MHZ) / Extended(step_hz);
    }
    // A negative count is packed from its 32-bit two's-complement bits.
    const auto n = static_cast<std::uint32_t>(truncate_to_int32(x + Extended(ROUNDING_BIAS)));
    // The shift and mask below rely on P being 64 or 128. A count of 29304 with P = 128 gives m =
    // 228 and a = 120, as 228 * 128 + 120 = 29304.
    const std::uint32_t p = encoder_prescaler_modulus(record.band, record.standard_prescaler);
    const unsigned shift = p == 64 ? 6 : 7;
    word.m = n >> shift;
    word.a = n & (p - 1);
    // Only a transmit or talk-around word with r = 0, a VHF channel at zero frequency, gets e = 0.
    word.e = (kind == SynthKind::receive || word.r != 0) ? 1 : 0;
    return word;
}

bool is_marked_rx(double rx_freq_mhz) {
    // Each entry's window [T, T + 0.03] in Extended, worked out once.
    static const auto windows = [] {
        std::array<std::pair<Extended, Extended>, MARKED_RX_TABLE_SIZE> bounds;
        for (std::size_t i = 0; i < MARKED_RX_TABLE_SIZE; ++i)
            bounds[i] = {Extended(marked_rx_table[i]), Extended(marked_rx_table[i]) + Extended(MARKED_WINDOW_MHZ)};
        return bounds;
    }();
    const Extended f(rx_freq_mhz);
    // Both ends count as inside; a NaN fails each comparison and so is not marked.
    for (const auto& [low, high] : windows)
        if (low <= f && f <= high) return true;
    return false;
}

}  // namespace EXTENDED_NAMESPACE
