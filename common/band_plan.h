// The radio's bands: a personality's band code is an index into this plan.
// The encoder, the decoder, the report, the checks and the text form's
// comments all read a band's limits, class and channel step from here.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

enum class BandClass { vhf, uhf };

struct Band {
    unsigned low_mhz;
    unsigned high_mhz;
    BandClass band_class;
    double step_hz;          // between channels, the channel's step flag clear
    double flagged_step_hz;  // the step flag set; a UHF band does not use the flag
};

inline constexpr std::uint16_t BAND_COUNT = 5;
inline constexpr std::array<Band, BAND_COUNT> BAND_PLAN = {{
    {.low_mhz = 136, .high_mhz = 153, .band_class = BandClass::vhf, .step_hz = 6250.0, .flagged_step_hz = 5000.0},
    {.low_mhz = 150, .high_mhz = 174, .band_class = BandClass::vhf, .step_hz = 6250.0, .flagged_step_hz = 5000.0},
    {.low_mhz = 403, .high_mhz = 440, .band_class = BandClass::uhf, .step_hz = 12500.0, .flagged_step_hz = 12500.0},
    {.low_mhz = 440, .high_mhz = 470, .band_class = BandClass::uhf, .step_hz = 12500.0, .flagged_step_hz = 12500.0},
    {.low_mhz = 470, .high_mhz = 512, .band_class = BandClass::uhf, .step_hz = 12500.0, .flagged_step_hz = 12500.0},
}};

// A code beyond the plan is neither: the synthesizer counts it as UHF.
inline constexpr double UNKNOWN_BAND_STEP_HZ = 12500.0;

inline constexpr bool is_vhf_band(std::uint16_t band) {
    return band < BAND_COUNT && BAND_PLAN[band].band_class == BandClass::vhf;
}

// The channel step of a band with the channel's step flag.
inline constexpr double channel_step_hz(std::uint16_t band, std::uint16_t step_5khz) {
    if (band >= BAND_COUNT) return UNKNOWN_BAND_STEP_HZ;
    return step_5khz != 0 ? BAND_PLAN[band].flagged_step_hz : BAND_PLAN[band].step_hz;
}

inline constexpr const char* band_class_name(BandClass c) { return c == BandClass::vhf ? "VHF" : "UHF"; }

// A step in kHz as people write it: "5", "6.25", "12.5".
inline std::string step_khz_text(double step_hz) {
    char text[24];
    std::snprintf(text, sizeof text, "%g", step_hz / 1000.0);
    return text;
}
