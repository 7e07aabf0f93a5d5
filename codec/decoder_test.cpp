#include "codec/decoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "codec/encoder.h"
#include "rules/channel_rules.h"

namespace {

PersonalityRecord decoded(const RadioImage& image) {
    PersonalityRecord r;
    decode_radio_image(image, r);
    return r;
}

RadioImage encoded(PersonalityRecord r) {
    for (auto& c : r.channels) {
        c.talk_around_tx_freq_mhz = c.tx_freq_mhz;
        c.talk_around_tx_step_5khz = c.tx_step_5khz;
    }
    copy_alternate_tone_d(r);
    RadioImage image{};
    encode_radio_image(r, image);
    return image;
}

PersonalityRecord two_channels(std::uint16_t band, std::uint16_t prescaler, double rx, double tx) {
    PersonalityRecord r;
    r.band = band;
    r.standard_ref_osc = 1;
    r.standard_prescaler = prescaler;
    r.channels[0].rx_freq_mhz = rx;
    r.channels[0].tx_freq_mhz = tx;
    return r;
}

TEST(DecodeChannels, FrequencyRoundTrips) {
    struct Case {
        const char* what;
        PersonalityRecord record;
        double rx, tx;
    };
    PersonalityRecord vhf = two_channels(1, 1, 155.0, 155.0125);
    vhf.channels[0].rx_step_5khz = 1;
    const Case cases[] = {
        {"band 1", vhf, 155.0, 155.0125},
        {"band 3 standard prescaler", two_channels(3, 1, 460.0125, 465.0125), 460.0125, 465.0125},
        {"band 3 modified prescaler", two_channels(3, 0, 460.0125, 465.0125), 460.0125, 465.0125},
        {"band 4 standard prescaler", two_channels(4, 1, 490.0, 470.5), 490.0, 470.5},
        {"band 4 modified prescaler", two_channels(4, 0, 490.0, 470.5), 490.0, 470.5},
        {"band 5 standard prescaler", two_channels(5, 1, 490.0, 470.5), 490.0, 470.5},
        {"band 5 modified prescaler", two_channels(5, 0, 490.0, 470.5), 490.0, 470.5},
    };
    for (const Case& c : cases) {
        const PersonalityRecord r = decoded(encoded(c.record));
        EXPECT_EQ(r.channels[0].rx_freq_mhz, c.rx) << c.what;
        EXPECT_EQ(r.channels[0].tx_freq_mhz, c.tx) << c.what;
    }
    const PersonalityRecord r = decoded(encoded(vhf));
    EXPECT_EQ(r.channels[0].rx_step_5khz, 1);
    EXPECT_EQ(r.channels[0].tx_step_5khz, 0);
}

TEST(DecodeChannels, EmptyVhfChannelReadsBackByItsStepFlag) {
    PersonalityRecord r = two_channels(0, 1, 0.0, 0.0);
    r.channels[0].rx_step_5khz = 1;
    const PersonalityRecord back = decoded(encoded(r));
    EXPECT_EQ(back.channels[0].rx_freq_mhz, 11.25);
    EXPECT_EQ(back.channels[1].rx_freq_mhz, 0.0);
    EXPECT_EQ(back.channels[0].tx_freq_mhz, 0.0);
    EXPECT_EQ(back.channels[0].rx_step_5khz, 0);
}

TEST(DecodeChannels, SquelchTypesFromTheTwoBits) {
    struct Case {
        std::uint8_t low, flags;
        std::uint16_t type, value;
    };
    const Case cases[] = {
        {0x23, 0x51, SQUELCH_DIGITAL_INVERTED, 0x123}, {0x23, 0x41, SQUELCH_DIGITAL, 0x123},
        {0x23, 0x11, SQUELCH_TONE, 0x123},             {0x23, 0x01, SQUELCH_TONE, 0x123},
        {0x00, 0x50, SQUELCH_NONE, 0},
    };
    for (const Case& c : cases) {
        RadioImage image{};
        image[0x14] = c.low;
        image[0x15] = c.flags;
        image[0x1B] = c.low;
        image[0x1C] = c.flags;
        PersonalityRecord r;
        r.channels[0].rx_squelch_value = 0xA000;  // bits 12-15 are kept as they were
        decode_radio_image(image, r);
        EXPECT_EQ(r.channels[0].rx_squelch_type, c.type);
        EXPECT_EQ(r.channels[0].rx_squelch_value, 0xA000 | c.value);
        EXPECT_EQ(r.channels[0].tx_squelch_type, c.type);
        EXPECT_EQ(r.channels[0].tx_squelch_value, c.value);
    }
}

TEST(DecodeToneTable, TonesComeBackApproximately) {
    // The decoded value to the digits known, and half a unit of the last digit.
    const std::array<double, 3> cases[] = {
        {1000.0, 1000.00066, 5e-6}, {2000.0, 2000.0031, 5e-5}, {300.0, 300.00006, 5e-6}, {436.0, 436.000025, 5e-7}};
    for (auto [tone, about, within] : cases) {
        PersonalityRecord r;
        r.tone_tables[1] = {tone, 0, 0, 0};
        const PersonalityRecord back = decoded(encoded(r));
        EXPECT_NEAR(back.tone_tables[1][0], about, within) << tone;
        EXPECT_NE(back.tone_tables[1][0], tone);
    }
}

TEST(DecodeToneTable, ReloadZeroIsAnAbsentTone) {
    RadioImage image{};
    for (std::size_t i = 1; i < 16; ++i) image[tone_record_offset(0, 2) + i] = 0xFF;
    image[tone_record_offset(0, 0)] = 0x8E;
    const PersonalityRecord r = decoded(image);
    EXPECT_EQ(r.tone_tables[0][2], 0.0);
    EXPECT_GT(r.tone_tables[0][0], 0.0);
}

TEST(DecodeToneTable, AlternateFormatOnlyFromASelectingChannel) {
    PersonalityRecord r;
    r.tone_table_format = {1, 1};
    r.tone_tables[0] = {1000, 1200, 1500, 2000};
    r.tone_tables[1] = {1000, 1200, 1500, 2000};
    r.channels[0].decode_table = 0;
    r.channels[1].decode_table = 0;
    const PersonalityRecord back = decoded(encoded(r));
    EXPECT_EQ(back.tone_table_format[0], 1);
    EXPECT_EQ(back.tone_tables[0][3], 0.0);
    EXPECT_EQ(back.tone_table_format[1], 0);  // no channel selects table 2
    EXPECT_NEAR(back.tone_tables[1][3], 1200.0, 0.01);
}

TEST(DecodeRadioOptions, FlagsDateAndUntouchedFields) {
    RadioImage image{};
    image[0] = 0xFF;
    image[1] = 0xC8;
    image[0x16] = 0x40;
    image[0x1F] = 0x55;  // a damaged checksum is not looked at
    std::memcpy(&image[2], "07/04/91", 9);
    PersonalityRecord r;
    std::strcpy(r.software_version.data(), "12");
    decode_radio_image(image, r);
    EXPECT_EQ(r.carrier_control_timer, 15);
    EXPECT_EQ(r.audio_alert_beep, 1);
    EXPECT_EQ(r.standard_ref_osc, 1);
    EXPECT_EQ(r.standard_prescaler, 1);
    EXPECT_EQ(r.option_bit5, 1);
    EXPECT_EQ(r.band, 0xC8);
    EXPECT_EQ(r.channels[0].bsy, 1);
    EXPECT_EQ(r.channels[1].bsy, 0);
    EXPECT_STREQ(r.last_programmed.data(), "07/04/91");
    EXPECT_STREQ(r.software_version.data(), "12");
    EXPECT_EQ(r.reserved_9, 0);
    EXPECT_EQ(r.channels[0].talk_around_tx_freq_mhz, 0.0);
}

TEST(DecodeRadioOptions, DateWithoutTerminatorEndsInsideTheField) {
    RadioImage image;
    image.fill('7');
    PersonalityRecord r;
    decode_radio_options(image, r);
    EXPECT_EQ(std::string(r.last_programmed.data()), std::string(14, '7'));
    EXPECT_EQ(r.last_programmed[14], '\0');
}

}  // namespace
