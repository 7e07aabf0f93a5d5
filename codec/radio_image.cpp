/*
 * Packs divider fields into a 32-bit word stored high byte first, unpacks them again, and computes
 * and checks the channel block checksums.
 */
#include "codec/radio_image.h"

#include "common/byte_order.h"
#include "common/personality.h"

std::uint32_t pack_synth_word(const SynthWord& w) {
    return ((w.r & 0x3FFFu) << 18) | ((w.m & 0x3FFu) << 8) | ((w.a & 0x7Fu) << 1) | (w.e & 1u);
}

SynthWord unpack_synth_word(std::uint32_t v) {
    return {(v >> 18) & 0x3FFFu, (v >> 8) & 0x3FFu, (v >> 1) & 0x7Fu, v & 1u};
}

void put_synth_word(std::uint8_t* bytes, const SynthWord& word) { put_u32_be(bytes, pack_synth_word(word)); }

SynthWord get_synth_word(const std::uint8_t* bytes) { return unpack_synth_word(get_u32_be(bytes)); }

std::uint8_t block_checksum(const std::uint8_t* bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
    // The outer mask turns 256 into 0 when the sum is already a multiple of 256; a sum of 0x1FF
    // gives 0x01.
    return static_cast<std::uint8_t>((256u - (sum & 0xFFu)) & 0xFFu);
}

int failed_channel_block(const RadioImage& image) {
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
        const std::uint8_t* block = image.data() + channel_block_offset(i);
        // Sums the 15 bytes before the checksum, so an all-zero block passes.
        if (block_checksum(block, ChannelBlock::CHECKSUM) != block[ChannelBlock::CHECKSUM]) return static_cast<int>(i);
    }
    return -1;
}
