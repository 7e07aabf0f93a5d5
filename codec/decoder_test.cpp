/*
 * Checks the decoder in two ways. Records are encoded and decoded again, and the fields, and often
 * a second encoding, are compared with the first. Images written by hand or filled with noise
 * reach states the encoder does not produce. The helpers encoded and decoded carry most cases, and
 * encoded fills in the fields that a decoded record lacks, without which the second image would
 * differ.
 */
#include "codec/decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "codec/encoder.h"
#include "rules/channel_rules.h"

namespace {

// Starts from a new record, because the decoder expects one cleared by the caller and leaves some
// fields as they were.
PersonalityRecord decoded(const RadioImage& image) {
    PersonalityRecord r;
    decode_radio_image(image, r);
    return r;
}

// Takes the record by value, so the fields filled in here do not reach the caller's. The decoder
// does not read the talk-around frequency or step back; deriving both from the transmit side each
// time lets a record and its read-back give the same image.
RadioImage encoded(PersonalityRecord r) {
    for (auto& c : r.channels) {
        c.talk_around_tx_freq_mhz = c.tx_freq_mhz;
        c.talk_around_tx_step_5khz = c.tx_step_5khz;
    }
    // Must come before encoding: the decoder clears tone D of an alternate table, while the
    // encoder writes that tone's record from the table as it stands.
    copy_alternate_tone_d(r);
    RadioImage image{};
    encode_radio_image(r, image);
    return image;
}

// Sets the frequencies of channel 0 alone; channel 1 keeps its defaults.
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
    // The two sides use different steps on purpose. 155.0125 MHz is 24802 steps of 6.25 kHz but
    // 31002.5 steps of 5 kHz, so only the receive side can have the 5 kHz flag.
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
        // Exact comparison is meant: the decoder works from a whole number of steps and rounds to
        // double once at the end.
        EXPECT_EQ(r.channels[0].rx_freq_mhz, c.rx) << c.what;
        EXPECT_EQ(r.channels[0].tx_freq_mhz, c.tx) << c.what;
    }
    const PersonalityRecord r = decoded(encoded(vhf));
    EXPECT_EQ(r.channels[0].rx_step_5khz, 1);
    EXPECT_EQ(r.channels[0].tx_step_5khz, 0);
}

TEST(DecodeChannels, AnEmptyChannelReadsBackEmptyWithItsStepFlag) {
    struct Case {
        const char* what;
        std::uint16_t band, step_5khz;
    };
    // An empty VHF receive word holds the 45 MHz injection alone, 9000 steps of 5 kHz or 7200 of
    // 6.25 kHz, and the decoder tells the flag from that count. For UHF it does not write the
    // flag, which stays 0.
    const Case cases[] = {{"VHF, 5 kHz step", 0, 1}, {"VHF, 6.25 kHz step", 1, 0}, {"UHF", 3, 0}};
    for (const Case& c : cases) {
        PersonalityRecord r = two_channels(c.band, 1, 0.0, 0.0);
        r.channels[0].rx_step_5khz = c.step_5khz;
        const RadioImage image = encoded(r);
        const PersonalityRecord back = decoded(image);
        EXPECT_EQ(back.channels[0].rx_freq_mhz, 0.0) << c.what;
        EXPECT_EQ(back.channels[0].tx_freq_mhz, 0.0) << c.what;
        EXPECT_EQ(back.channels[0].rx_step_5khz, c.step_5khz) << c.what;
        EXPECT_EQ(encoded(back), image) << c.what;
    }
}

TEST(DecodeChannels, SquelchTypesFromTheTwoBits) {
    struct Case {
        std::uint8_t low, flags;
        std::uint16_t type, value;
    };
    // In the flags, 0x40 is digital, 0x10 inverted, and the low bits extend the code: 0x01 with
    // 0x23 gives 0x123. Inverted without digital is still a tone, and a code of zero means no
    // squelch whatever the type bits say.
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
        // The receive value keeps its upper bits, so 0x123 reads as 0xA123; the transmit value
        // started clear and shows the code alone.
        EXPECT_EQ(r.channels[0].rx_squelch_value, 0xA000 | c.value);
        EXPECT_EQ(r.channels[0].tx_squelch_type, c.type);
        EXPECT_EQ(r.channels[0].tx_squelch_value, c.value);
    }
}

TEST(DecodeToneTable, TonesComeBackAsTheShortestDecimalOfTheirRecord) {
    struct Case {
        double typed, read;
    };
    const Case cases[] = {
        {1000.0, 1000.0}, {2000.0, 2000.0}, {300.0, 300.0}, {436.0, 436.0}, {1200.5, 1200.5},
        {1234.5678, 1234.5679},  // the radio keeps no more
        {254.6, 254.6},          // the lowest low tones and high tones whose reload fits
        {446.3, 446.3},
        // No rounding of the counted tone gives these records; one of a tone
        // further into their counts does.
        {1084.3454, 1084.345},
        {464.6727, 464.6727},
    };
    for (const Case& c : cases) {
        PersonalityRecord r;
        // The same tone in all four places, since the decoder checks each place against different
        // timing bytes.
        r.tone_tables[1] = {c.typed, c.typed, c.typed, c.typed};
        const RadioImage image = encoded(r);
        const PersonalityRecord back = decoded(image);
        for (std::size_t k = 0; k < TONES_PER_TABLE; ++k) EXPECT_EQ(back.tone_tables[1][k], c.read) << c.typed;
        // This is the rule behind the table: a tone may read back a little different from the one
        // typed, but it must encode to the same bytes.
        EXPECT_EQ(encoded(back), image) << c.typed;
    }
    // 436.0 Hz is a low tone again when it is programmed from the file read.
    PersonalityRecord r;
    r.tone_tables[0][1] = 436.0;
    const RadioImage again = encoded(decoded(encoded(r)));
    // A tone read back even slightly above LOW_TONE_BOUND_HZ would be encoded as a high tone and
    // leave this flag clear.
    EXPECT_EQ(again[tone_record_offset(0, 1) + ToneRecord::LOW_TONE_FLAGS], ToneRecord::LOW_TONE);
}

TEST(DecodeToneTable, ARecordTheEncoderDoesNotMakeReadsAsItsCount) {
    // The tone of a count: 1 / (x * 6) / tick, with x = fraction / 10000 +
    // base in single precision.
    std::mt19937 noise(28);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    RadioImage image;
    for (auto& b : image) b = static_cast<std::uint8_t>(noise());
    const PersonalityRecord r = decoded(image);
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t)
        for (std::size_t k = 0; k < TONES_PER_TABLE; ++k) {
            const std::uint8_t* rec = image.data() + tone_record_offset(t, k);
            // Both skipped cases read as 0.0: an absent tone, and tone D of a table in the
            // alternate format.
            if (rec[0] == 0 || (k == 3 && r.tone_table_format[t] != 0)) continue;
            const int base = (rec[3] & 0x80) ? 447 - rec[0] : 255 - rec[0];
            // The fraction is signed, high byte first, so 0xFFFF counts as -1/10000 of a tick.
            const auto fraction = static_cast<std::int16_t>((rec[9] << 8) | rec[10]);
            const float x = round_to_single(Extended(fraction) / Extended(10000.0) + Extended(base));
            const double tone =
                round_to_double(Extended(1.0) / (Extended(x) * Extended(6.0)) / Extended(1.46484375e-06));
            EXPECT_EQ(r.tone_tables[t][k], tone) << "table " << t << " tone " << k;
        }
}

TEST(DecodeToneTable, ReloadZeroIsAnAbsentTone) {
    RadioImage image{};
    // Starts at 1 to leave the reload byte zero; the other bytes are set to show that they do not
    // matter.
    for (std::size_t i = 1; i < 16; ++i) image[tone_record_offset(0, 2) + i] = 0xFF;
    // 0x8E is 142, a count of 255 - 142 = 113 ticks, or about 1006.9 Hz with no fraction.
    image[tone_record_offset(0, 0)] = 0x8E;
    const PersonalityRecord r = decoded(image);
    EXPECT_EQ(r.tone_tables[0][2], 0.0);
    EXPECT_GT(r.tone_tables[0][0], 0.0);
}

TEST(DecodeToneTable, AnUnselectedTableShowsItsFormatInItsOwnBytes) {
    struct Case {
        const char* what;
        std::uint8_t format;
        std::array<double, TONES_PER_TABLE> tones;
        std::uint8_t read_format;
        double read_tone_d;
    };
    // The second case has equal records for tones B and D, so only timing byte 0 tells the formats
    // apart. For 1200 Hz it is 0.6 / 0.041667 + 1, cut to 15, when counted from tone B alone, and
    // 0.6 / 0.083333 + 1, cut to 8, when both tones count.
    const Case cases[] = {
        {"alternate", 1, {1000, 1200, 1500, 2000}, 1, 0.0},
        {"QX with tone D as tone B", 0, {1000, 1200, 1500, 1200}, 0, 1200.0},
        {"QX", 0, {1000, 1200, 1500, 2000}, 0, 2000.0},
        {"alternate without tone B: both formats give these bytes", 1, {1000, 0, 1500, 2000}, 0, 0.0},
    };
    for (const Case& c : cases) {
        PersonalityRecord r;
        r.tone_table_format = {1, c.format};
        r.tone_tables[0] = {1000, 1200, 1500, 2000};
        r.tone_tables[1] = c.tones;  // no channel selects table 2
        const RadioImage image = encoded(r);
        const PersonalityRecord back = decoded(image);
        // Table 0 is selected by a channel, so its format comes from the decode byte and not from
        // the tone bytes.
        EXPECT_EQ(back.tone_table_format[0], 1) << c.what;
        EXPECT_EQ(back.tone_tables[0][3], 0.0) << c.what;
        EXPECT_EQ(back.tone_table_format[1], c.read_format) << c.what;
        EXPECT_EQ(back.tone_tables[1][3], c.read_tone_d) << c.what;
        EXPECT_EQ(encoded(back), image) << c.what;
    }
}

TEST(DecodeRadioOptions, FlagsDateAndUntouchedFields) {
    RadioImage image{};
    image[0] = 0xFF;
    image[1] = 0xC8;
    // The decode byte of channel 0 with its bsy bit; the decoder takes bsy from here and not from
    // the option byte.
    image[0x16] = 0x40;
    image[0x1F] = 0x55;  // a damaged checksum is not looked at
    // Nine bytes: eight characters and the NUL at which the decoder stops.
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
    // Called alone, as the date is all that matters here. The text area holds 14 bytes, so the NUL
    // goes to index 14 of the field.
    decode_radio_options(image, r);
    EXPECT_EQ(std::string(r.last_programmed.data()), std::string(14, '7'));
    EXPECT_EQ(r.last_programmed[14], '\0');
}

}  // namespace
