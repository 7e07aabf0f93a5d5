// Generated valid records go through the encoder and the decoder: what the
// image carries exactly must come back exactly, tones within a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "codec/encoder.h"
#include "codec/decoder.h"
#include "rules/channel_rules.h"
#include "tests/record_generator.h"

namespace {

// The tone decoder keeps a single-precision count and a fraction in 1/10000
// ticks, so a tone comes back within a few millionths of itself.
constexpr double TONE_RELATIVE_TOLERANCE = 1e-5;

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
    const bool alternate = sent.tone_table_format[s.decode_table] != 0;
    EXPECT_EQ(b.decode_spr, alternate ? 0 : s.decode_spr);  // the alternate format has no Spr bit
    EXPECT_EQ(b.talk_around_tx_freq_mhz, 0.0);
}

void expect_tones_back(const PersonalityRecord& sent, const PersonalityRecord& back, std::size_t t) {
    bool selected = false;
    for (const auto& c : sent.channels) selected = selected || (c.decode_table != 0) == (t == 1);
    const bool alternate = selected && sent.tone_table_format[t] != 0;
    EXPECT_EQ(back.tone_table_format[t], alternate ? 1 : 0);
    for (std::size_t k = 0; k < TONES_PER_TABLE; ++k) {
        const double tone = sent.tone_tables[t][k];
        const double got = back.tone_tables[t][k];
        if (k == 3 && alternate)
            EXPECT_EQ(got, 0.0);
        else if (tone == 0.0)
            EXPECT_EQ(got, 0.0);
        else
            EXPECT_NEAR(got, tone, tone * TONE_RELATIVE_TOLERANCE) << "table " << t << " tone " << k;
    }
}

TEST(RoundTrip, GeneratedRecordsComeBack) {
    RecordGenerator gen{std::mt19937(20261222)};
    for (int n = 0; n < 2000; ++n) {
        const PersonalityRecord original = gen.record();
        PersonalityRecord sent = original;
        RadioImage image{};
        copy_alternate_tone_d(sent);  // as the channel rules prepare it
        encode_radio_image(sent, image);
        PersonalityRecord back;
        decode_radio_image(image, back);
        SCOPED_TRACE("record " + std::to_string(n) + " band " + std::to_string(original.band));
        EXPECT_EQ(back.band, sent.band);
        EXPECT_EQ(back.standard_ref_osc, sent.standard_ref_osc);
        EXPECT_EQ(back.standard_prescaler, sent.standard_prescaler);
        EXPECT_EQ(back.audio_alert_beep, sent.audio_alert_beep);
        EXPECT_EQ(back.carrier_control_timer, sent.carrier_control_timer);
        EXPECT_EQ(back.option_bit5, sent.channels[0].bsy);
        EXPECT_EQ(back.last_programmed, sent.last_programmed);
        for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) expect_channel_back(sent, back, i);
        for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) expect_tones_back(sent, back, t);
        if (HasFailure()) break;
    }
}

}  // namespace
