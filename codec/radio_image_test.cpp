/*
 * Checks the synthesizer word layout in both directions and the block checksum against byte values
 * worked out by hand.
 */
#include "codec/radio_image.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SynthWord, PacksFieldsBigEndian) {
    struct Case {
        SynthWord word;
        std::array<std::uint8_t, 4> bytes;
    };
    // In the first row 2640 << 18 is 0x29400000, 684 << 8 is 0x2AC00, and 0x28 << 1 with E is
    // 0x51, together 0x2942AC51.
    const Case cases[] = {
        {{2640, 684, 0x28, 1}, {0x29, 0x42, 0xAC, 0x51}},
        {{2560, 625, 0, 1}, {0x28, 0x02, 0x71, 0x01}},
        {{0, 140, 40, 1}, {0x00, 0x00, 0x8C, 0x51}},
        {{0x3FFF, 0x3FF, 0x7F, 1}, {0xFF, 0xFF, 0xFF, 0xFF}},
        // Wider values lose their high bits.
        {{0x4000 | 1, 0x400 | 2, 0x80 | 3, 2}, {0x00, 0x04, 0x02, 0x06}},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 4> bytes{};
        put_synth_word(bytes.data(), c.word);
        EXPECT_EQ(bytes, c.bytes);
        const SynthWord back = get_synth_word(bytes.data());
        // Unpacking gives the cut fields, so the oversized row returns 1, 2, 3 and 0.
        EXPECT_EQ(back.r, c.word.r & 0x3FFF);
        EXPECT_EQ(back.m, c.word.m & 0x3FF);
        EXPECT_EQ(back.a, c.word.a & 0x7F);
        EXPECT_EQ(back.e, c.word.e & 1);
    }
}

TEST(BlockChecksum, BalancesTheBlock) {
    // Fifteen bytes of 0xFF add up to 0xEF1; the low byte 0xF1 needs 0x0F to reach 0x100.
    const std::vector<std::pair<std::vector<std::uint8_t>, std::uint8_t>> cases = {
        {std::vector<std::uint8_t>(15, 0), 0x00},
        {{0xFF, 0xFF, 0x01}, 0x01},        // adds up to 0x1FF
        {{0x80, 0x80}, 0x00},              // exactly 0x100
        {{0x01}, 0xFF},
        {std::vector<std::uint8_t>(15, 0xFF), 0x0F},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(block_checksum(bytes.data(), bytes.size()), expected);
}
