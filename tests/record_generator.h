// Valid personality records of every band and option, drawn at random: raster
// frequencies and empty channels, tones the encoder can hold, squelch codes,
// talk-around fields.
#pragma once

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "common/band_plan.h"
#include "common/personality.h"

struct RecordGenerator {
    std::mt19937 rng;
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool coin() { return pick(0, 1) == 1; }

    // A raster frequency of the band, as the double nearest its decimal value.
    double frequency(std::uint16_t band, bool step_5khz) {
        const Band& limits = BAND_PLAN[band];
        const double step_khz = channel_step_hz(band, step_5khz) / 1000.0;
        const long first = std::lround(limits.low_mhz * 1000 / step_khz);
        const long last = std::lround(limits.high_mhz * 1000 / step_khz);
        return static_cast<double>(pick(static_cast<int>(first), static_cast<int>(last))) * step_khz / 1000.0;
    }

    // Tones whose reload value fits: low tones 256..436 Hz, others 447..3000 Hz.
    double tone() {
        if (pick(0, 4) == 0) return 0.0;
        return coin() ? pick(2560, 4360) / 10.0 : pick(4470, 30000) / 10.0;
    }

    PersonalityRecord record() {
        PersonalityRecord r;
        r.band = static_cast<std::uint16_t>(pick(0, 4));
        r.standard_ref_osc = static_cast<std::uint16_t>(pick(0, 1));
        // Band 4 comes back exactly only with the standard prescaler.
        r.standard_prescaler = r.band == 4 ? 1 : static_cast<std::uint16_t>(pick(0, 1));
        r.audio_alert_beep = static_cast<std::uint16_t>(pick(0, 1));
        r.carrier_control_timer = static_cast<std::uint8_t>(pick(0, 15));
        r.tone_table_format = {static_cast<std::uint8_t>(pick(0, 1)), static_cast<std::uint8_t>(pick(0, 1))};
        for (auto& table : r.tone_tables)
            for (auto& t : table) t = tone();
        std::snprintf(r.last_programmed.data(), r.last_programmed.size(), "%02d/%02d/%02d", pick(1, 12), pick(1, 28),
                      pick(0, 99));
        for (auto& c : r.channels) {
            const bool vhf = r.band <= 1;
            c.rx_step_5khz = vhf ? static_cast<std::uint16_t>(pick(0, 1)) : 0;
            c.tx_step_5khz = vhf ? static_cast<std::uint16_t>(pick(0, 1)) : 0;
            // An empty channel keeps the receive step flag it was given.
            const bool empty = pick(0, 5) == 0;
            c.rx_freq_mhz = empty ? 0.0 : frequency(r.band, c.rx_step_5khz);
            c.tx_freq_mhz = !empty && coin() ? frequency(r.band, c.tx_step_5khz) : 0.0;
            if (c.tx_freq_mhz == 0.0) c.tx_step_5khz = 0;
            c.rx_squelch_type = static_cast<std::uint16_t>(pick(0, 3));
            c.tx_squelch_type = static_cast<std::uint16_t>(pick(0, 3));
            c.rx_squelch_value = c.rx_squelch_type ? static_cast<std::uint16_t>(pick(1, 4095)) : 0;
            c.tx_squelch_value = c.tx_squelch_type ? static_cast<std::uint16_t>(pick(1, 4095)) : 0;
            c.ste = static_cast<std::uint16_t>(pick(0, 1));
            c.bsy = static_cast<std::uint16_t>(pick(0, 1));
            c.decode_table = static_cast<std::uint16_t>(pick(0, 1));
            c.talk_around = static_cast<std::uint16_t>(pick(0, 1));
            if (!c.talk_around) {
                c.decode_ind = static_cast<std::uint16_t>(pick(0, 1));
                c.decode_grp = static_cast<std::uint16_t>(pick(0, 1));
                c.decode_spr = static_cast<std::uint16_t>(pick(0, 1));
                c.decode_qck = static_cast<std::uint16_t>(pick(0, 1));
            }
            c.talk_around_tx_freq_mhz = c.talk_around ? c.rx_freq_mhz : c.tx_freq_mhz;
            c.talk_around_tx_step_5khz = c.talk_around ? c.rx_step_5khz : c.tx_step_5khz;
        }
        return r;
    }
};

// Records whose tones and frequencies hold what no tool writes but a file can:
// NaNs of both signs and infinities (the rest drawn as above). Their reports
// must be the same bytes on every host.
inline std::vector<PersonalityRecord> special_value_records(RecordGenerator& generator) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PersonalityRecord negative = generator.record();
    negative.tone_tables[0][0] = std::copysign(nan, -1.0);
    negative.tone_tables[1][2] = std::copysign(nan, -1.0);
    negative.channels[0].tx_freq_mhz = std::copysign(nan, -1.0);
    negative.channels[1].rx_freq_mhz = std::copysign(nan, -1.0);
    PersonalityRecord others = generator.record();
    others.tone_tables[0][1] = nan;
    others.tone_tables[1][0] = -inf;
    others.channels[0].rx_freq_mhz = inf;
    others.channels[1].tx_freq_mhz = -inf;
    return {negative, others};
}
