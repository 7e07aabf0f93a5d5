// The radio's 256-byte personality memory: offsets of every field, the
// synthesizer word packing and the channel block checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t RADIO_IMAGE_SIZE = 256;
using RadioImage = std::array<std::uint8_t, RADIO_IMAGE_SIZE>;

// Offsets in the image.
inline constexpr std::size_t IMAGE_OPTION_BYTE = 0x00;
inline constexpr std::size_t IMAGE_BAND_BYTE = 0x01;
inline constexpr std::size_t IMAGE_DATE_TEXT = 0x02;
inline constexpr std::size_t IMAGE_DATE_TEXT_END = 0x10;  // the text and its NUL stay below this

inline constexpr std::size_t channel_block_offset(std::size_t channel) { return 0x10 + 0x10 * channel; }
inline constexpr std::size_t talk_around_word_offset(std::size_t channel) { return 0x30 + 0x10 * channel; }
inline constexpr std::size_t tone_timing_offset(std::size_t table) { return 0x50 + 0x50 * table; }
inline constexpr std::size_t tone_record_offset(std::size_t table, std::size_t tone) {
    return 0x60 + 0x50 * table + 0x10 * tone;
}

// Radio option byte bits.
inline constexpr std::uint8_t OPTION_TIMER_MASK = 0x0F;
inline constexpr std::uint8_t OPTION_STANDARD_PRESCALER = 0x10;
inline constexpr std::uint8_t OPTION_BIT5 = 0x20;
inline constexpr std::uint8_t OPTION_AUDIO_ALERT_BEEP = 0x40;
inline constexpr std::uint8_t OPTION_STANDARD_REF_OSC = 0x80;

// Byte offsets inside one 16-byte channel block.
struct ChannelBlock {
    static constexpr std::size_t SIZE = 16;
    static constexpr std::size_t RX_WORD = 0;
    static constexpr std::size_t RX_SQUELCH_LOW = 4;
    static constexpr std::size_t RX_SQUELCH_FLAGS = 5;
    static constexpr std::size_t DECODE = 6;
    static constexpr std::size_t TX_WORD = 7;
    static constexpr std::size_t TX_SQUELCH_LOW = 11;
    static constexpr std::size_t TX_SQUELCH_FLAGS = 12;
    static constexpr std::size_t CHECKSUM = 15;

    // Squelch flag bytes (5 and 12); bits 0-3 hold squelch value bits 8-11.
    static constexpr std::uint8_t SQUELCH_HIGH_MASK = 0x0F;
    static constexpr std::uint8_t SQUELCH_INVERTED = 0x10;
    static constexpr std::uint8_t STE = 0x20;
    static constexpr std::uint8_t SQUELCH_DIGITAL = 0x40;
    static constexpr std::uint8_t MARKED_RX = 0x80;   // byte 5
    static constexpr std::uint8_t TALK_AROUND = 0x80; // byte 12

    // Decode byte (6).
    static constexpr std::uint8_t DECODE_IND = 0x01;
    static constexpr std::uint8_t DECODE_BIT1 = 0x02;  // Grp in QX format
    static constexpr std::uint8_t DECODE_BIT2 = 0x04;  // Spr in QX format, Grp in the alternate one
    static constexpr std::uint8_t DECODE_QCK = 0x08;
    static constexpr std::uint8_t DECODE_TABLE_2 = 0x10;
    static constexpr std::uint8_t BSY = 0x40;
    static constexpr std::uint8_t ALTERNATE_FORMAT = 0x80;
};

// Seven timing counts per tone table.
struct ToneTiming {
    static constexpr std::size_t SIZE = 7;
};

// Byte offsets inside one 16-byte tone record.
struct ToneRecord {
    static constexpr std::size_t SIZE = 16;
    static constexpr std::size_t RELOAD = 0;
    static constexpr std::size_t LOW_TONE_FLAGS = 3;
    static constexpr std::size_t SHORT_STEPS = 7;
    static constexpr std::size_t FRACTION = 9;
    static constexpr std::uint8_t LOW_TONE = 0x80;
};

// One synthesizer divider word; each field is cut to its width when packed.
struct SynthWord {
    std::uint32_t r = 0;  // reference divider, 14 bits
    std::uint32_t m = 0;  // main divider, 10 bits
    std::uint32_t a = 0;  // swallow count, 7 bits
    std::uint32_t e = 0;  // 1 bit
};

std::uint32_t pack_synth_word(const SynthWord& word);
SynthWord unpack_synth_word(std::uint32_t value);
void put_synth_word(std::uint8_t* bytes, const SynthWord& word);
SynthWord get_synth_word(const std::uint8_t* bytes);

// Two's complement of the byte sum: the block then adds up to 0 modulo 256.
std::uint8_t block_checksum(const std::uint8_t* bytes, std::size_t count);
// The channel blocks carry the radio's own checksums (nothing else of the
// image does). Returns the first block that fails its checksum, or -1.
int failed_channel_block(const RadioImage& image);
