// Generated valid records go through the encoder and the decoder: what the
// image carries comes back exactly, and a radio read into a file programs the
// same image again.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "codec/encoder.h"
#include "codec/decoder.h"
#include "rules/channel_rules.h"
#include "rules/radio_holds.h"
#include "tests/record_generator.h"

namespace {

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

bool is_selected(const PersonalityRecord& r, std::size_t t) {
    for (const auto& c : r.channels)
        if ((c.decode_table != 0) == (t == 1)) return true;
    return false;
}

// A table no channel selects shows its format by tone B and its copy in tone
// D; without tone B both formats give the same bytes and it reads as QX.
void expect_tones_back(const PersonalityRecord& sent, const PersonalityRecord& back, std::size_t t) {
    const bool shows_format = is_selected(sent, t) || sent.tone_tables[t][1] > 0.0;
    const bool alternate = shows_format && sent.tone_table_format[t] != 0;
    EXPECT_EQ(back.tone_table_format[t], alternate ? 1 : 0) << "table " << t;
    for (std::size_t k = 0; k < TONES_PER_TABLE; ++k)
        EXPECT_EQ(back.tone_tables[t][k], k == 3 && alternate ? 0.0 : sent.tone_tables[t][k])
            << "table " << t << " tone " << k;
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

namespace {

// What the generated records held, so that the property below is known to
// have met every kind of table and empty channel.
struct Reach {
    int vhf_records = 0, uhf_records = 0;
    int alternate_selected = 0, alternate_unselected = 0, qx = 0;
    int empty_vhf_5khz = 0, empty_vhf_6250hz = 0, empty_uhf = 0;

    void add(const PersonalityRecord& r) {
        const bool vhf = is_vhf_band(r.band);
        ++(vhf ? vhf_records : uhf_records);
        for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) {
            if (r.tone_table_format[t] == 0)
                ++qx;
            else
                ++(is_selected(r, t) ? alternate_selected : alternate_unselected);
        }
        for (const auto& c : r.channels) {
            if (c.rx_freq_mhz != 0.0) continue;
            ++(!vhf ? empty_uhf : c.rx_step_5khz ? empty_vhf_5khz : empty_vhf_6250hz);
        }
    }
};

}  // namespace

// A radio read into a file and programmed from it again (the channel rules,
// the same date) gets the very image it was read from, and radioprog takes
// the file read.
TEST(RoundTrip, ARadioReadIntoAFileProgramsTheSameImage) {
    constexpr int RECORDS = 400;
    RecordGenerator gen{std::mt19937(28)};
    Reach reach;
    int equal_images = 0;
    for (int n = 0; n < RECORDS; ++n) {
        PersonalityRecord programmed = gen.record();
        SCOPED_TRACE("record " + std::to_string(n) + " band " + std::to_string(programmed.band));
        RecordRefusal refusal;
        ASSERT_FALSE(record_refused(programmed, refusal)) << refusal.reason;
        reach.add(programmed);
        RadioImage radio{};
        encode_radio_image(programmed, radio);

        PersonalityRecord read;
        decode_radio_image(radio, read);
        EXPECT_FALSE(record_refused(read, refusal)) << refusal.reason;
        read.last_programmed = programmed.last_programmed;  // the same date stamped again
        RadioImage again{};
        encode_radio_image(read, again);
        EXPECT_EQ(again, radio);
        if (again == radio) ++equal_images;
    }
    std::printf("%d generated records, %d images equal\n", RECORDS, equal_images);
    EXPECT_GT(reach.vhf_records, 0);
    EXPECT_GT(reach.uhf_records, 0);
    EXPECT_GT(reach.qx, 0);
    EXPECT_GT(reach.alternate_selected, 0);
    EXPECT_GT(reach.alternate_unselected, 0);
    EXPECT_GT(reach.empty_vhf_5khz, 0);
    EXPECT_GT(reach.empty_vhf_6250hz, 0);
    EXPECT_GT(reach.empty_uhf, 0);
}
