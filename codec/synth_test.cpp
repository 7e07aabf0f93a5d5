/*
 * Checks the divider encoder and the marked-receive table against independently stated values.
 * Worked words cover the band, reference and prescaler choices down to the packed bytes, and a
 * sweep then runs every channel step of each band through the transmit path. Other tests pin the
 * zero, negative and NaN inputs, the table's contents and the ends of its windows.
 */
#include "codec/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets the three record fields that encode_synth_word reads, so a case needs nothing else.
PersonalityRecord hardware(std::uint16_t band, std::uint16_t ref, std::uint16_t prescaler) {
    PersonalityRecord r;
    r.band = band;
    r.standard_ref_osc = ref;
    r.standard_prescaler = prescaler;
    return r;
}

// Packs the word into an array, which EXPECT_EQ can compare whole.
std::array<std::uint8_t, 4> bytes_of(const SynthWord& w) {
    std::array<std::uint8_t, 4> b{};
    put_synth_word(b.data(), w);
    return b;
}

TEST(EncodeSynthWord, WorkedExamples) {
    struct Case {
        const char* what;
        PersonalityRecord hw;
        double freq;
        SynthKind kind;
        std::uint16_t step_5khz;
        SynthWord word;
        std::array<std::uint8_t, 4> bytes;
    };
    // In these rows the bytes, read as one big-endian number, hold r from bit 18, m from bit 8, a
    // from bit 1 and e in bit 0. Band 3 receive: (460.0125 - 45) MHz / 12.5 kHz = 33201 = 259 *
    // 128 + 49, and 49 * 2 + 1 gives the last byte, 0x63.
    const Case cases[] = {
        {"VHF rx 155.0 5k", hardware(1, 1, 1), 155.0, SynthKind::receive, 1, {2560, 625, 0, 1}, {0x28, 0x02, 0x71, 0x01}},
        {"VHF tx 155.0125 6.25k", hardware(1, 1, 1), 155.0125, SynthKind::transmit, 0, {2048, 387, 34, 1},
         {0x20, 0x01, 0x83, 0x45}},
        {"band 3 alt ref rx 460.0125", hardware(3, 0, 1), 460.0125, SynthKind::receive, 0, {1056, 259, 49, 1},
         {0x10, 0x81, 0x03, 0x63}},
        {"band 4 tx 490.0 P=64", hardware(4, 1, 1), 490.0, SynthKind::transmit, 0, {1024, 612, 32, 1},
         {0x10, 0x02, 0x64, 0x41}},
        {"VHF empty rx 5k", hardware(0, 1, 1), 0.0, SynthKind::receive, 1, {0, 140, 40, 1}, {0x00, 0x00, 0x8C, 0x51}},
        {"VHF empty tx", hardware(0, 1, 1), 0.0, SynthKind::transmit, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"UHF empty tx std", hardware(2, 1, 1), 0.0, SynthKind::transmit, 0, {1024, 0, 0, 1}, {0x10, 0x00, 0x00, 0x01}},
        {"UHF empty tx alt", hardware(2, 0, 1), 0.0, SynthKind::transmit, 0, {1056, 0, 0, 1}, {0x10, 0x80, 0x00, 0x01}},
        {"UHF empty rx", hardware(3, 1, 0), 0.0, SynthKind::receive, 0, {1024, 0, 0, 1}, {0x10, 0x00, 0x00, 0x01}},
        {"VHF alt ref 5k", hardware(0, 0, 0), 146.52, SynthKind::talk_around, 1, {2640, 228, 120, 1},
         {0x29, 0x40, 0xE4, 0xF1}},
    };
    for (const Case& c : cases) {
        const SynthWord w = encode_synth_word(c.freq, c.kind, c.step_5khz, c.hw);
        // The fields are compared before the bytes, so a failure shows whether the arithmetic or
        // the packing is wrong.
        EXPECT_EQ(w.r, c.word.r) << c.what;
        EXPECT_EQ(w.m, c.word.m) << c.what;
        EXPECT_EQ(w.a, c.word.a) << c.what;
        EXPECT_EQ(w.e, c.word.e) << c.what;
        EXPECT_EQ(bytes_of(w), c.bytes) << c.what;
    }
}

// Only receive shifts the frequency by the injection offset, so the other two kinds must agree.
TEST(EncodeSynthWord, TalkAroundWordEqualsTheTransmitWord) {
    const PersonalityRecord hw = hardware(1, 1, 1);
    EXPECT_EQ(bytes_of(encode_synth_word(160.0, SynthKind::talk_around, 1, hw)),
              bytes_of(encode_synth_word(160.0, SynthKind::transmit, 1, hw)));
}

TEST(EncodeSynthWord, NegativeCountIsPackedFromItsTwosComplement) {
    // A UHF receive frequency below the 45 MHz injection offset.
    const SynthWord w = encode_synth_word(10.0, SynthKind::receive, 0, hardware(2, 1, 1));
    const auto n = static_cast<std::uint32_t>(-2799);  // -2800 + 0.005 truncates toward zero
    // Band 2 with the prescaler flag set has P = 128, hence 7 bits. The count is 0xFFFFF511, so a
    // is 0x11 and m keeps all the higher bits. Only the fields are checked here, not the packed
    // bytes.
    EXPECT_EQ(w.m, n >> 7);
    EXPECT_EQ(w.a, n & 0x7F);
    const SynthWord nan_word =
        encode_synth_word(std::nan(""), SynthKind::transmit, 0, hardware(2, 1, 1));  // 0x80000000
    EXPECT_EQ(nan_word.m, 0x80000000u >> 7);
    EXPECT_EQ(nan_word.a, 0u);
}

// The nearest double can lie slightly below the decimal frequency, and plain truncation would then
// lose a step; the encoder's rounding bias has to prevent that for every k.
TEST(EncodeSynthWord, EveryRasterFrequencyGivesItsExactCount) {
    struct Raster {
        std::uint16_t band;
        double low, high, step_khz;
        std::uint16_t step_flag;
    };
    const Raster rasters[] = {{0, 136, 153, 5, 1}, {1, 150, 174, 6.25, 0}, {2, 403, 440, 12.5, 0},
                             {3, 440, 470, 12.5, 0}, {4, 470, 512, 12.5, 0}};
    for (const Raster& raster : rasters) {
        const PersonalityRecord hw = hardware(raster.band, 1, 1);
        const std::uint32_t p = encoder_prescaler_modulus(raster.band, 1);
        // Channel numbers rather than frequencies drive the loop, so no error builds up: band 0
        // runs from 27200 to 30600.
        const long first = std::lround(raster.low * 1000 / raster.step_khz);
        const long last = std::lround(raster.high * 1000 / raster.step_khz);
        for (long k = first; k <= last; ++k) {
            // The double nearest the decimal frequency k * step.
            const double f = static_cast<double>(k) * raster.step_khz / 1000.0;
            const SynthWord w = encode_synth_word(f, SynthKind::transmit, raster.step_flag, hw);
            // m * p + a undoes the split. ASSERT stops at the first bad channel instead of
            // reporting thousands.
            ASSERT_EQ(w.m * p + w.a, static_cast<std::uint32_t>(k)) << f;
        }
    }
}

TEST(MarkedRxTable, MatchesItsDescription) {
    const double vhf[] = {136.54, 137.905, 139.27, 140.635, 142.0, 143.365, 144.735, 146.1, 147.465, 148.83,
                          150.195, 151.56, 152.925, 154.29, 155.655, 157.02, 158.385, 159.755, 161.12, 162.485,
                          163.85, 165.215, 166.58, 167.945, 169.31, 170.675, 172.04, 173.41};
    // Whole kHz keep the expected values exact until the single division by 1000, which rounds to
    // the same double as the table's decimal literal. That allows EXPECT_EQ without a tolerance.
    const int centres_khz[] = {440400, 441087, 441762, 442450, 443137, 443812, 444500, 445187, 445862,
                               446550, 447237, 447912, 448600, 449275, 449962, 450650, 451325, 452012,
                               452687, 453375, 454062, 454737, 455425, 456112, 456787, 457475, 458150,
                               458837, 459525, 460200, 460887, 461575, 462250, 462937, 463612, 464300,
                               464987, 465662, 466350, 467037, 467712, 468400, 469075, 469762};
    std::size_t i = 0;
    for (double f : vhf) EXPECT_EQ(marked_rx_table[i++], f);
    for (int c : centres_khz)
        for (int offset : {-25, 0, 25}) EXPECT_EQ(marked_rx_table[i++], (c + offset) / 1000.0) << c;
    // 28 VHF entries and 44 groups of three make 160, so no table entry goes unchecked.
    EXPECT_EQ(i, MARKED_RX_TABLE_SIZE);
    for (std::size_t k = 1; k < MARKED_RX_TABLE_SIZE; ++k) EXPECT_LT(marked_rx_table[k - 1], marked_rx_table[k]);
}

TEST(MarkedRx, WindowEnds) {
    // 440.45 is inside only through the last window of its group, which ends at 440.455; 440.46
    // below is just past it.
    for (double f : {136.54, 136.555, 440.45, 469.8, 469.737}) EXPECT_TRUE(is_marked_rx(f)) << f;
    for (double f : {136.53, 136.58, 440.46, 155.0, 460.0125, 0.0, -136.54, std::nan("")})
        EXPECT_FALSE(is_marked_rx(f)) << f;
}

}  // namespace
