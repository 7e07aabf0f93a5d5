/*
 * Turns a personality record into the bytes of a radio image: options and date, then the channel
 * blocks, then the timing bytes and tone records of each table. The caller must pass a zeroed
 * image, because flags are ORed in and the timing bytes of absent tones are skipped. Timing and
 * tone values are computed in Extended and then truncated, so a change in rounding or in the order
 * of operations can change a byte. The decoder calls encode_tone_record and encode_tone_timing to
 * test its candidates, so a change to either also changes what tones read back as.
 */
#include "codec/encoder.h"

#include <cmath>

#include "codec/extended.h"
#include "codec/synth.h"
#include "common/tone_timer.h"
#include "common/byte_order.h"

inline namespace EXTENDED_NAMESPACE {

namespace {

// Only bit 0 of the flag counts, so a value of 2 gives 0. put_squelch relies on this to take the
// digital bit from the type's lowest bit.
std::uint8_t bit(unsigned flag, std::uint8_t mask) { return (flag & 1u) ? mask : 0; }

// Squelch value bits 0-11 and the two type bits of a channel block.
void put_squelch(std::uint8_t* low, std::uint8_t* flags, std::uint16_t value, std::uint16_t type) {
    *low = static_cast<std::uint8_t>(value & 0xFF);
    *flags |= static_cast<std::uint8_t>((value >> 8) & ChannelBlock::SQUELCH_HIGH_MASK);
    *flags |= bit(type, ChannelBlock::SQUELCH_DIGITAL);
    if (type == SQUELCH_DIGITAL_INVERTED) *flags |= ChannelBlock::SQUELCH_INVERTED;
}

// The format belongs to the table the channel selects, not to the channel, and it decides where
// the group flag goes.
std::uint8_t decode_byte(const PersonalityRecord& r, const ChannelEntry& c) {
    const bool table_2 = c.decode_table != 0;
    const bool alternate = r.tone_table_format[table_2 ? 1 : 0] != 0;
    std::uint8_t b = 0;
    if (table_2) b |= ChannelBlock::DECODE_TABLE_2;
    if (alternate) b |= ChannelBlock::ALTERNATE_FORMAT;
    b |= bit(c.decode_qck, ChannelBlock::DECODE_QCK);
    b |= bit(c.decode_ind, ChannelBlock::DECODE_IND);
    // The alternate format puts decode_grp where the QX format has decode_spr; decode_spr is then
    // not stored. decode_channels makes the same choice from ALTERNATE_FORMAT.
    if (alternate) {
        b |= bit(c.decode_grp, ChannelBlock::DECODE_BIT2);
    } else {
        b |= bit(c.decode_spr, ChannelBlock::DECODE_BIT2);
        b |= bit(c.decode_grp, ChannelBlock::DECODE_BIT1);
    }
    b |= bit(c.bsy, ChannelBlock::BSY);
    return b;
}

void encode_channel(const PersonalityRecord& r, std::size_t i, RadioImage& image) {
    const ChannelEntry& c = r.channels[i];
    std::uint8_t* block = image.data() + channel_block_offset(i);
    put_synth_word(block + ChannelBlock::RX_WORD, encode_synth_word(c.rx_freq_mhz, SynthKind::receive, c.rx_step_5khz, r));
    put_synth_word(block + ChannelBlock::TX_WORD, encode_synth_word(c.tx_freq_mhz, SynthKind::transmit, c.tx_step_5khz, r));
    put_synth_word(image.data() + talk_around_word_offset(i),
                   encode_synth_word(c.talk_around_tx_freq_mhz, SynthKind::talk_around, c.talk_around_tx_step_5khz, r));
    if (is_marked_rx(c.rx_freq_mhz)) block[ChannelBlock::RX_SQUELCH_FLAGS] |= ChannelBlock::MARKED_RX;

    put_squelch(block + ChannelBlock::RX_SQUELCH_LOW, block + ChannelBlock::RX_SQUELCH_FLAGS, c.rx_squelch_value,
                c.rx_squelch_type);
    block[ChannelBlock::RX_SQUELCH_FLAGS] |= bit(c.ste, ChannelBlock::STE);
    block[ChannelBlock::DECODE] = decode_byte(r, c);
    put_squelch(block + ChannelBlock::TX_SQUELCH_LOW, block + ChannelBlock::TX_SQUELCH_FLAGS, c.tx_squelch_value,
                c.tx_squelch_type);
    block[ChannelBlock::TX_SQUELCH_FLAGS] |= bit(c.talk_around, ChannelBlock::TALK_AROUND);
    // ste is written to both flag bytes, though the decoder reads it from the receive side.
    block[ChannelBlock::TX_SQUELCH_FLAGS] |= bit(c.ste, ChannelBlock::STE);
    // Comes last, once the other bytes of the block have their final values.
    block[ChannelBlock::CHECKSUM] = block_checksum(block, ChannelBlock::CHECKSUM);
}

// p(T) = 50 / T, kept in extended precision.
Extended period_factor(double tone_hz) { return Extended(50.0) / Extended(tone_hz); }

// p(T) rounded to double, or 0 for an absent tone.
Extended rounded_period_factor(double tone_hz) {
    // The 0 doubles as the mark of an absent tone that encode_tone_timing tests for.
    return tone_hz > 0.0 ? Extended(round_to_double(period_factor(tone_hz))) : Extended(0.0);
}

// For 1200 Hz, p is 0.041667 and (0.3 - p) * 2 / p + 1 is 13.4, which is cut to 13.
std::uint8_t step_count(Extended p) {
    return low_byte(truncate_to_int32((Extended(0.3) - p) * Extended(2.0) / p + Extended(1.0)));
}

}  // namespace

void encode_radio_options(const PersonalityRecord& r, RadioImage& image) {
    // OPTION_BIT5 is filled from channel 0's bsy, not from the record's option_bit5, which the
    // decoder reads back separately.
    image[IMAGE_OPTION_BYTE] = static_cast<std::uint8_t>(
        (r.carrier_control_timer & OPTION_TIMER_MASK) | bit(r.standard_prescaler, OPTION_STANDARD_PRESCALER) |
        bit(r.channels[0].bsy, OPTION_BIT5) | bit(r.audio_alert_beep, OPTION_AUDIO_ALERT_BEEP) |
        bit(r.standard_ref_osc, OPTION_STANDARD_REF_OSC));
    image[IMAGE_BAND_BYTE] = static_cast<std::uint8_t>(r.band & 0xFF);
    // The date text with its NUL, never past the end of the text area.
    for (std::size_t i = 0; i < r.last_programmed.size() && IMAGE_DATE_TEXT + i < IMAGE_DATE_TEXT_END; ++i) {
        image[IMAGE_DATE_TEXT + i] = static_cast<std::uint8_t>(r.last_programmed[i]);
        // Stops after the NUL has been copied; the rest of the text area keeps what the image
        // held.
        if (r.last_programmed[i] == '\0') break;
    }
}

void encode_channels(const PersonalityRecord& record, RadioImage& image) {
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) encode_channel(record, i, image);
}

void encode_tone_timing(const PersonalityRecord& record, std::size_t table, RadioImage& image) {
    const auto& tones = record.tone_tables[table];
    const bool alternate = record.tone_table_format[table] != 0;
    const double a = tones[0], b = tones[1], c = tones[2], d = tones[3];
    std::uint8_t* timing = image.data() + tone_timing_offset(table);

    const Extended pb = rounded_period_factor(b);
    const Extended pd = rounded_period_factor(d);
    // Without tones B and D the byte stays as it was, and no division by zero takes place. With B
    // at 1100 Hz and D at 1000 Hz the byte is 14 in the alternate format and 7 in the QX format;
    // has_alternate_format depends on this difference.
    if (pb != Extended(0.0) || pd != Extended(0.0)) {
        const Extended value = alternate ? Extended(0.6) / pb + Extended(1.0) : Extended(0.6) / (pb + pd) + Extended(1.0);
        timing[0] = low_byte(truncate_to_int32(value));
    }
    if (d > 0.0) timing[1] = low_byte(truncate_to_int32(Extended(0.6) / period_factor(d) + Extended(1.0)));
    const double step_tones[4] = {a, b, c, d};
    for (std::size_t k = 0; k < 4; ++k)
        if (step_tones[k] > 0.0) timing[2 + k] = step_count(period_factor(step_tones[k]));
    if (b > 0.0) {
        const Extended p = period_factor(b);
        // Low tones have their own formula. 1210 Hz gives 192.6, cut to 192; 410 Hz gives 143.6,
        // cut to 143.
        const Extended value = b > LOW_TONE_BOUND_HZ
                                   ? (Extended(4.0) - p) * Extended(2.0) / p + Extended(1.0)
                                   : ((Extended(4.0) - p) * Extended(4.0) + Extended(2.0)) / p;
        timing[6] = low_byte(truncate_to_int32(value));
    }
}

std::array<std::uint8_t, ToneRecord::SIZE> encode_tone_record(double tone_hz) {
    std::array<std::uint8_t, ToneRecord::SIZE> rec{};
    // An absent tone is an all-zero record, and its zero reload byte is what the decoder
    // recognizes. The negated test also catches a NaN.
    if (!(tone_hz > 0.0)) return rec;
    // x is the number of timer ticks in one step. For 1000 Hz it is 113.7778, so n is 113, the
    // fraction 7777 and the reload byte 255 - 113 = 142.
    const Extended x = Extended(1.0) / (Extended(tone_hz) * Extended(TIMER_STEPS_PER_PERIOD)) / Extended(TONE_TIMER_TICK_S);
    const auto n = static_cast<std::uint16_t>(truncate_to_int32(x));
    // The fraction is taken from x rounded to double, but n from the unrounded x. An x just below
    // a whole number can thus round up and give a fraction of 10000 with the lower n.
    const double xd = round_to_double(x);
    const auto fraction = static_cast<std::uint16_t>(
        truncate_to_int32((Extended(xd) - Extended(n)) * Extended(TONE_FRACTION_SCALE)));
    const bool low_tone = tone_hz <= LOW_TONE_BOUND_HZ;

    // A low tone's count is too large for one byte, so an offset is taken off first. At 400 Hz, n
    // is 284 and the reload 255 - (284 - 192) = 163; the LOW_TONE flag tells the decoder to add
    // the offset back.
    rec[ToneRecord::RELOAD] = low_tone ? static_cast<std::uint8_t>(255 - ((n - LOW_TONE_RELOAD_OFFSET) & 0xFF))
                                       : static_cast<std::uint8_t>(255 - (n & 0xFF));
    rec[1] = 2;
    rec[2] = 44;
    rec[ToneRecord::LOW_TONE_FLAGS] = low_tone ? ToneRecord::LOW_TONE : 0;
    rec[4] = low_tone ? 72 : 100;
    rec[5] = 1;
    rec[6] = 150;
    // j of the six timer steps one tick shorter: the split closest to a whole period.
    double best = 1.0;
    unsigned j = 0;
    // At 1000 Hz a period is 682.67 ticks. Six steps of 114 make 684, and one shorter step makes
    // 683, the closest, so j is 1. On a tie the smaller j stays.
    for (unsigned candidate = 0; candidate <= 6; ++candidate) {
        const std::int64_t ticks = std::int64_t{6 - candidate} * (n + 1) + std::int64_t{candidate} * n;
        const double e = std::fabs(round_to_double(Extended(6.0) * Extended(xd) - Extended(ticks)));
        if (e < best) {
            best = e;
            j = candidate;
        }
    }
    rec[ToneRecord::SHORT_STEPS] = static_cast<std::uint8_t>(j << 4);
    rec[8] = 40;
    put_u16_be(rec.data() + ToneRecord::FRACTION, fraction);
    return rec;
}

// Writes whole records, so an absent tone overwrites its place with zeros, unlike in
// encode_tone_timing.
void encode_tone_records(const PersonalityRecord& record, std::size_t table, RadioImage& image) {
    for (std::size_t k = 0; k < TONES_PER_TABLE; ++k) {
        const auto rec = encode_tone_record(record.tone_tables[table][k]);
        std::copy(rec.begin(), rec.end(), image.begin() + static_cast<std::ptrdiff_t>(tone_record_offset(table, k)));
    }
}

// Encodes the record as it stands: the caller must already have set the talk-around fields and,
// for an alternate table, tone D.
void encode_radio_image(const PersonalityRecord& record, RadioImage& image) {
    encode_radio_options(record, image);
    encode_channels(record, image);
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) {
        encode_tone_timing(record, t, image);
        encode_tone_records(record, t, image);
    }
}

}  // namespace EXTENDED_NAMESPACE
