// Generated valid records go through the encoder and the decoder: what the
// image carries exactly must come back exactly, tones within a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "codec/encoder.h"
#include "radioread/decoder.h"

namespace {

// The tone decoder keeps a single-precision count and a fraction in 1/10000
// ticks, so a tone comes back within a few millionths of itself.
constexpr double TONE_RELATIVE_TOLERANCE = 1e-5;

// Draws records limited to values the image can carry, so that a difference after the round trip
// points at the codec. All draws come from one engine in a fixed order: adding or moving a pick
// changes every record generated after it.
struct Generator {
    std::mt19937 rng;
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool coin() { return pick(0, 1) == 1; }

    // A raster frequency of the band, as the double nearest its decimal value.
    double frequency(std::uint16_t band, bool step_5khz) {
        // Both tables are indexed by the band, 0 to 4, in MHz.
        static const double lows[] = {136, 150, 403, 440, 470};
        static const double highs[] = {153, 174, 440, 470, 512};
        const double step_khz = band <= 1 ? (step_5khz ? 5.0 : 6.25) : 12.5;
        // The draw is a whole number of steps, which puts the result on the raster. Band 1 with 5
        // kHz steps runs from 30000 to 34800, and 30001 becomes 150.005 MHz.
        const long first = std::lround(lows[band] * 1000 / step_khz);
        const long last = std::lround(highs[band] * 1000 / step_khz);
        // The steps times 5, 6.25 or 12.5 are exact in a double, so only the division rounds.
        // Multiplying by a step already in MHz would round twice and could break the exact
        // comparison later.
        return static_cast<double>(pick(static_cast<int>(first), static_cast<int>(last))) * step_khz / 1000.0;
    }

    // Tones whose reload value fits: low tones 256..436 Hz, others 447..3000 Hz.
    double tone() {
        // One tone in five is left out, written as zero.
        if (pick(0, 4) == 0) return 0.0;
        return coin() ? pick(2560, 4360) / 10.0 : pick(4470, 30000) / 10.0;
    }

    PersonalityRecord record() {
        PersonalityRecord r;
        // Drawn first, because the prescaler, the step flags and the frequencies depend on it.
        r.band = static_cast<std::uint16_t>(pick(0, 4));
        r.standard_ref_osc = static_cast<std::uint16_t>(pick(0, 1));
        // Band 4 comes back exactly only with the standard prescaler.
        r.standard_prescaler = r.band == 4 ? 1 : static_cast<std::uint16_t>(pick(0, 1));
        r.audio_alert_beep = static_cast<std::uint16_t>(pick(0, 1));
        r.carrier_control_timer = static_cast<std::uint8_t>(pick(0, 15));
        r.tone_table_format = {static_cast<std::uint8_t>(pick(0, 1)), static_cast<std::uint8_t>(pick(0, 1))};
        for (auto& table : r.tone_tables)
            for (auto& t : table) t = tone();
        // Days stop at 28 so that the date exists in any month.
        std::snprintf(r.last_programmed.data(), r.last_programmed.size(), "%02d/%02d/%02d", pick(1, 12), pick(1, 28),
                      pick(0, 99));
        for (auto& c : r.channels) {
            const bool vhf = r.band <= 1;
            // Outside the two VHF bands the raster is 12.5 kHz whatever the flag says, so the flag
            // stays zero there.
            c.rx_step_5khz = vhf ? static_cast<std::uint16_t>(pick(0, 1)) : 0;
            c.tx_step_5khz = vhf ? static_cast<std::uint16_t>(pick(0, 1)) : 0;
            c.rx_freq_mhz = frequency(r.band, c.rx_step_5khz);
            c.tx_freq_mhz = coin() ? frequency(r.band, c.tx_step_5khz) : 0.0;
            // This must follow the frequency draw, which uses the flag. A flag without a frequency
            // would not have to come back, yet it is compared exactly.
            if (!c.tx_freq_mhz) c.tx_step_5khz = 0;
            c.rx_squelch_type = static_cast<std::uint16_t>(pick(0, 3));
            c.tx_squelch_type = static_cast<std::uint16_t>(pick(0, 3));
            // Type 0 has no value; the other types get a nonzero one of at most twelve bits.
            c.rx_squelch_value = c.rx_squelch_type ? static_cast<std::uint16_t>(pick(1, 4095)) : 0;
            c.tx_squelch_value = c.tx_squelch_type ? static_cast<std::uint16_t>(pick(1, 4095)) : 0;
            c.ste = static_cast<std::uint16_t>(pick(0, 1));
            c.bsy = static_cast<std::uint16_t>(pick(0, 1));
            c.decode_table = static_cast<std::uint16_t>(pick(0, 1));
            c.talk_around = static_cast<std::uint16_t>(pick(0, 1));
            // Talk-around together with any of these four flags is what talk_around_refusal turns
            // down.
            if (!c.talk_around) {
                c.decode_ind = static_cast<std::uint16_t>(pick(0, 1));
                c.decode_grp = static_cast<std::uint16_t>(pick(0, 1));
                c.decode_spr = static_cast<std::uint16_t>(pick(0, 1));
                c.decode_qck = static_cast<std::uint16_t>(pick(0, 1));
            }
            // The same derivation as in apply_channel_rules.
            c.talk_around_tx_freq_mhz = c.talk_around ? c.rx_freq_mhz : c.tx_freq_mhz;
            c.talk_around_tx_step_5khz = c.talk_around ? c.rx_step_5khz : c.tx_step_5khz;
        }
        return r;
    }
};

// Frequencies are compared without a tolerance on purpose: the generator yields the double nearest
// the decimal value, and the decoder must reach the same one.
void expect_channel_back(const PersonalityRecord& sent, const PersonalityRecord& back, std::size_t i) {
    const ChannelEntry& s = sent.channels[i];
    const ChannelEntry& b = back.channels[i];
    EXPECT_EQ(b.rx_freq_mhz, s.rx_freq_mhz);
    EXPECT_EQ(b.tx_freq_mhz, s.tx_freq_mhz);
    EXPECT_EQ(b.rx_step_5khz, s.rx_step_5khz);
    EXPECT_EQ(b.tx_step_5khz, s.tx_step_5khz);
    EXPECT_EQ(b.rx_squelch_value, s.rx_squelch_value);
    EXPECT_EQ(b.tx_squelch_value, s.tx_squelch_value);
    EXPECT_EQ(b.rx_squelch_type, s.rx_squelch_type);
    EXPECT_EQ(b.tx_squelch_type, s.tx_squelch_type);
    EXPECT_EQ(b.ste, s.ste);
    EXPECT_EQ(b.bsy, s.bsy);
    EXPECT_EQ(b.talk_around, s.talk_around);
    EXPECT_EQ(b.decode_table, s.decode_table);
    EXPECT_EQ(b.decode_ind, s.decode_ind);
    EXPECT_EQ(b.decode_grp, s.decode_grp);
    EXPECT_EQ(b.decode_qck, s.decode_qck);
    // The format that counts is that of the table this channel selects. With formats 0 and 1 and
    // decode_table 1, a Spr flag sent as 1 comes back as 0.
    const bool alternate = sent.tone_table_format[s.decode_table] != 0;
    EXPECT_EQ(b.decode_spr, alternate ? 0 : s.decode_spr);  // the alternate format has no Spr bit
    // The decoder leaves this derived field at zero, although the sent record has a value in it.
    EXPECT_EQ(b.talk_around_tx_freq_mhz, 0.0);
}

void expect_tones_back(const PersonalityRecord& sent, const PersonalityRecord& back, std::size_t t) {
    bool selected = false;
    // Table 0 is matched by a decode_table of 0 and table 1 by a nonzero one. A table that no
    // channel selects comes back in format 0, even when it was sent as alternate.
    for (const auto& c : sent.channels) selected = selected || (c.decode_table != 0) == (t == 1);
    const bool alternate = selected && sent.tone_table_format[t] != 0;
    EXPECT_EQ(back.tone_table_format[t], alternate ? 1 : 0);
    for (std::size_t k = 0; k < TONES_PER_TABLE; ++k) {
        const double tone = sent.tone_tables[t][k];
        const double got = back.tone_tables[t][k];
        // Tone D is zero just when the alternate format came back. For an unselected alternate
        // table it is compared with the copy of tone B that encoding put into the sent record.
        if (k == 3 && alternate)
            EXPECT_EQ(got, 0.0);
        else if (tone == 0.0)
            EXPECT_EQ(got, 0.0);
        else
            EXPECT_NEAR(got, tone, tone * TONE_RELATIVE_TOLERANCE) << "table " << t << " tone " << k;
    }
}

TEST(RoundTrip, GeneratedRecordsComeBack) {
    // The fixed seed repeats the same records with the same standard library, so a failure can be
    // run again.
    Generator gen{std::mt19937(20261222)};
    for (int n = 0; n < 2000; ++n) {
        const PersonalityRecord original = gen.record();
        // Encoding changes its argument, so the comparisons below use this copy and not the
        // original.
        PersonalityRecord sent = original;
        RadioImage image{};
        encode_radio_image(sent, image);  // copies tone B over D in alternate tables
        PersonalityRecord back;
        decode_radio_image(image, back);
        // Stays in force to the end of the pass, so failures inside the two helpers name the
        // record as well.
        SCOPED_TRACE("record " + std::to_string(n) + " band " + std::to_string(original.band));
        EXPECT_EQ(back.band, sent.band);
        EXPECT_EQ(back.standard_ref_osc, sent.standard_ref_osc);
        EXPECT_EQ(back.standard_prescaler, sent.standard_prescaler);
        EXPECT_EQ(back.audio_alert_beep, sent.audio_alert_beep);
        EXPECT_EQ(back.carrier_control_timer, sent.carrier_control_timer);
        // This option bit follows the first channel's bsy.
        EXPECT_EQ(back.option_bit5, sent.channels[0].bsy);
        EXPECT_EQ(back.last_programmed, sent.last_programmed);
        for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) expect_channel_back(sent, back, i);
        for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) expect_tones_back(sent, back, t);
        // The expectations do not stop the test themselves; without this, one fault could be
        // reported for up to 2000 records.
        if (HasFailure()) break;
    }
}

}  // namespace
