/*
 * Pins the encoder's output to fixed byte values, from one tone record up to a whole image. A test
 * sets just the fields it needs on a fresh record, encodes into an all-zero image as the encoder
 * requires, then compares bytes at offsets from radio_image.h. The timing and channel tests call
 * one encoding step alone, so a mismatch points at that step, while the whole-image tests also
 * show that the steps leave each other's bytes intact.
 */
#include "codec/encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "rules/channel_rules.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The range offset + count must stay within the 256 bytes, since nothing checks it here. The casts
// are there because iterator arithmetic takes a signed distance.
Bytes slice(const RadioImage& image, std::size_t offset, std::size_t count) {
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(offset),
                 image.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

TEST(EncodeToneRecord, WorkedExamples) {
    // The rows 436 and 437 sit on either side of the low tone limit: byte 3 loses its 0x80 flag
    // and byte 4 goes from 0x48 to 0x64.
    const std::pair<double, Bytes> cases[] = {
        {1000.0, {0x8E, 0x02, 0x2C, 0x00, 0x64, 0x01, 0x96, 0x10, 0x28, 0x1E, 0x61}},
        {2000.0, {0xC7, 0x02, 0x2C, 0x00, 0x64, 0x01, 0x96, 0x10, 0x28, 0x22, 0xB8}},
        {300.0, {0x44, 0x02, 0x2C, 0x80, 0x48, 0x01, 0x96, 0x40, 0x28, 0x0A, 0x20}},
        {436.0, {0xBB, 0x02, 0x2C, 0x80, 0x48, 0x01, 0x96, 0x00, 0x28, 0x25, 0x6E}},
        {437.0, {0xFB, 0x02, 0x2C, 0x00, 0x64, 0x01, 0x96, 0x40, 0x28, 0x0E, 0x1A}},
    };
    for (const auto& [tone, expected] : cases) {
        const auto rec = encode_tone_record(tone);
        EXPECT_EQ(Bytes(rec.begin(), rec.begin() + 11), expected) << tone;
        EXPECT_EQ(Bytes(rec.begin() + 11, rec.end()), Bytes(5, 0)) << tone;
    }
    // NaN compares false with every number, so it counts as not above 0 Hz and must give the same
    // empty record as zero and a negative tone.
    for (double absent : {0.0, -5.0, std::nan("")}) {
        const auto rec = encode_tone_record(absent);
        EXPECT_EQ(Bytes(rec.begin(), rec.end()), Bytes(16, 0)) << absent;
    }
}

TEST(EncodeToneTiming, WorkedExamples) {
    struct Case {
        const char* what;
        std::uint8_t format;
        std::array<double, 4> tones;
        Bytes timing;
        double tone_d_after;
    };
    // Counts 2 to 5 belong to tones A to D. The first and third rows have the same tones, but in
    // the alternate format D has become B's 1200 Hz, so count 5 is 13 like count 3, not the 22 of
    // 2000 Hz.
    const Case cases[] = {
        {"QX four tones", 0, {1000, 1200, 1500, 2000}, {9, 24, 10, 13, 16, 22, 190}, 2000},
        {"QX all 1000 (needs extended precision)", 0, {1000, 1000, 1000, 1000}, {6, 12, 10, 10, 10, 10, 159}, 1000},
        {"alternate copies B over D", 1, {1000, 1200, 1500, 2000}, {15, 15, 10, 13, 16, 13, 190}, 1200},
        {"QX tone A only", 0, {500, 0, 0, 0}, {0, 0, 4, 0, 0, 0, 0}, 0},
        {"QX all zero", 0, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 0},
        {"alternate all zero", 1, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // The counts must not depend on the table; just their place does, 0x50 for the first and
        // 0xA0 for the second.
        for (std::size_t table : {0u, 1u}) {
            PersonalityRecord r;
            r.tone_table_format[table] = c.format;
            r.tone_tables[table] = c.tones;
            copy_alternate_tone_d(r);  // as the channel rules prepare every record that is encoded
            RadioImage image{};
            encode_tone_timing(r, table, image);
            encode_tone_records(r, table, image);
            EXPECT_EQ(slice(image, tone_timing_offset(table), ToneTiming::SIZE), c.timing) << c.what;
            EXPECT_EQ(r.tone_tables[table][3], c.tone_d_after) << c.what;
            // With no tones, neither the timing nor the records may write a byte anywhere, not
            // even in the alternate format.
            if (c.tones == std::array<double, 4>{}) {
                EXPECT_EQ(image, RadioImage{}) << c.what;
            }
        }
    }
}

// Byte 6 follows tone B alone here, with p equal to 50 divided by the tone: 300 Hz gives 1/6 and
// 2000 Hz gives 0.025.
TEST(EncodeToneTiming, LowToneByteSixAndWrap) {
    PersonalityRecord r;
    r.tone_tables[0] = {0, 300.0, 0, 0};  // low tone B: ((4 - p) * 4 + 2) / p
    RadioImage image{};
    encode_tone_timing(r, 0, image);
    // p = 1/6: (23/6 * 4 + 2) / (1/6) = 104, truncated below by rounding.
    EXPECT_EQ(image[tone_timing_offset(0) + 6], 103);
    r.tone_tables[0] = {0, 2000.0, 0, 0};  // (4 - 0.025) * 2 / 0.025 + 1 = 319 keeps its low byte
    image = {};
    encode_tone_timing(r, 0, image);
    EXPECT_EQ(image[tone_timing_offset(0) + 6], 319 - 256);
}

// Both directions get the same squelch, so bytes 4 and 5 must match bytes 11 and 12.
ChannelEntry squelch_channel(std::uint16_t type, std::uint16_t value) {
    ChannelEntry c;
    c.rx_squelch_type = type;
    c.rx_squelch_value = value;
    c.tx_squelch_type = type;
    c.tx_squelch_value = value;
    return c;
}

TEST(EncodeChannels, SquelchBytes) {
    struct Case {
        std::uint16_t type, value;
        std::uint8_t low, flags;  // flags: byte 5 and 12 without STE, marked and talk-around bits
    };
    // Type 3 sets digital and inverted (0x50), types 1 and 7 digital alone (0x40), types 0 and 2
    // neither. The value's bits 8-11 join them: 0x123 of type 3 gives 0x23 and 0x51. In 0xF885 the
    // top four bits are dropped, leaving 0x85 and 0x08.
    const Case cases[] = {
        {3, 0x123, 0x23, 0x51}, {1, 0x123, 0x23, 0x41}, {2, 0x123, 0x23, 0x01},
        {0, 0x123, 0x23, 0x01}, {2, 0xF885, 0x85, 0x08}, {7, 0x0FFF, 0xFF, 0x4F},
    };
    for (const Case& c : cases) {
        PersonalityRecord r;
        r.band = 2;
        r.channels[1] = squelch_channel(c.type, c.value);
        RadioImage image{};
        encode_channels(r, image);
        const std::size_t block = channel_block_offset(1);
        EXPECT_EQ(image[block + 4], c.low) << c.type;
        EXPECT_EQ(image[block + 5], c.flags) << c.type;
        EXPECT_EQ(image[block + 11], c.low) << c.type;
        EXPECT_EQ(image[block + 12], c.flags) << c.type;
    }
}

TEST(EncodeChannels, DecodeBitsFollowTheTableFormat) {
    struct Case {
        std::uint8_t format;
        std::uint8_t byte6;
    };
    // Table 2 with Grp and Spr set: the alternate format has no Spr bit.
    const Case cases[] = {{1, 0x10 | 0x80 | 0x04}, {0, 0x10 | 0x04 | 0x02}};
    for (const Case& c : cases) {
        PersonalityRecord r;
        // The format is set on the second table because that is the one the channel selects with
        // decode_table = 1.
        r.tone_table_format[1] = c.format;
        r.channels[0].decode_table = 1;
        r.channels[0].decode_grp = 1;
        r.channels[0].decode_spr = 1;
        RadioImage image{};
        encode_channels(r, image);
        EXPECT_EQ(image[channel_block_offset(0) + 6], c.byte6) << int(c.format);
    }
}

TEST(EncodeRadioImage, OptionsBsyAndChannelFlags) {
    PersonalityRecord r;
    r.band = 0x0103;
    r.carrier_control_timer = 0x1F;
    r.standard_prescaler = 3;  // only bit 0 counts
    r.audio_alert_beep = 1;
    r.standard_ref_osc = 2;
    r.channels[0].bsy = 1;
    r.channels[1].bsy = 1;
    r.channels[1].ste = 1;
    r.channels[1].talk_around = 1;
    r.channels[0].decode_ind = 1;
    r.channels[0].decode_qck = 1;
    std::strcpy(r.last_programmed.data(), "12/22/26");
    RadioImage image{};
    encode_radio_image(r, image);
    // The timer 0x1F is cut to 0x0F, and a ref osc of 2 leaves 0x80 clear because its bit 0 is 0.
    // Bit 0x20 comes from channel 0's bsy; option_bit5 is not set here.
    EXPECT_EQ(image[0], 0x0F | 0x10 | 0x20 | 0x40);
    EXPECT_EQ(image[1], 0x03);
    EXPECT_EQ(slice(image, 2, 14), Bytes({'1', '2', '/', '2', '2', '/', '2', '6', 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(image[0x16], 0x40 | 0x08 | 0x01);
    EXPECT_EQ(image[0x26], 0x40);
    // The masks pick out STE in byte 5 of the second channel, then STE and talk-around in byte 12,
    // leaving the squelch bits unchecked.
    EXPECT_EQ(image[0x25] & 0x20, 0x20);
    EXPECT_EQ(image[0x2C] & 0xA0, 0xA0);
}

// Filling the field with '9' leaves no NUL to end the copy, so it has to stop by length after 14
// bytes. Byte 0x10 is the start of the first channel block.
TEST(EncodeRadioImage, DateTextNeverPassesItsArea) {
    PersonalityRecord r;
    r.last_programmed.fill('9');
    RadioImage image{};
    encode_radio_options(r, image);
    EXPECT_EQ(slice(image, 2, 14), Bytes(14, '9'));
    EXPECT_EQ(image[0x10], 0);
}

TEST(EncodeRadioImage, AllZeroRecordStillHasItsFixedBits) {
    for (int band_code = 0; band_code <= 4; ++band_code) {
        const auto band = static_cast<std::uint16_t>(band_code);
        PersonalityRecord r;
        r.band = band;
        RadioImage image{};
        encode_radio_image(r, image);
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const std::size_t block = channel_block_offset(ch);
            EXPECT_EQ(image[block + 3] & 1, 1) << band;  // E of the receive word
            // Summing all 16 bytes, checksum included, must give a multiple of 256, whose
            // complement is 0.
            EXPECT_EQ(block_checksum(&image[block], ChannelBlock::SIZE), 0) << band;
            EXPECT_EQ(image[block + 6] & 0x20, 0);
            EXPECT_EQ(image[block + 13], 0);
            EXPECT_EQ(image[block + 14], 0);
            const bool uhf = band >= 2;
            EXPECT_EQ(get_synth_word(&image[block]).r, uhf ? 1056u : 0u) << band;
            EXPECT_EQ(get_synth_word(&image[block + 7]).r, uhf ? 1056u : 0u) << band;
            EXPECT_EQ(get_synth_word(&image[talk_around_word_offset(ch)]).r, uhf ? 1056u : 0u) << band;
        }
        if (band < 2) {
            // As A is at most 127, the total 7200 can only be M = 56 and A = 32: 56 * 128 + 32.
            EXPECT_EQ(get_synth_word(&image[0x10]).m * 128 + get_synth_word(&image[0x10]).a, 7200u);
        }
        for (std::size_t offset = 0x50; offset < 0x100; ++offset) EXPECT_EQ(image[offset], 0) << offset;
    }
}

}  // namespace
