#include "codec/decoder.h"

#include "codec/extended.h"
#include "codec/synth.h"
#include "common/tone_timer.h"
#include "common/band_plan.h"
#include "common/byte_order.h"

inline namespace EXTENDED_NAMESPACE {

namespace {

constexpr int LOW_TONE_RELOAD_BASE = 255 + LOW_TONE_RELOAD_OFFSET;

std::uint16_t bit_of(std::uint8_t byte, std::uint8_t mask) { return (byte & mask) ? 1 : 0; }

// The division ratio P * (M + A / P): A keeps all seven bits whatever P is.
std::int32_t division_ratio(const std::uint8_t* word, std::uint32_t p) {
    const SynthWord w = get_synth_word(word);
    return truncate_to_int32(Extended(p) * (Extended(w.m) + Extended(w.a) / Extended(p)));
}

// 2560 and 2640 (the 5 kHz dividers) give 1; 2048, 2112 and 0 give 0.
std::uint16_t is_5khz_step(const std::uint8_t* word) {
    const std::uint32_t r = get_synth_word(word).r;
    return ((r & 0x3FC0u) == 2560u || (r & 0x3Fu) != 0) ? 1 : 0;
}

void decode_squelch(std::uint8_t low, std::uint8_t flags, std::uint16_t& value, std::uint16_t& type) {
    const auto code = static_cast<std::uint16_t>(((flags & ChannelBlock::SQUELCH_HIGH_MASK) << 8) | low);
    value = static_cast<std::uint16_t>((value & 0xF000u) | code);
    const bool digital = flags & ChannelBlock::SQUELCH_DIGITAL;
    const bool inverted = flags & ChannelBlock::SQUELCH_INVERTED;
    if (code == 0)
        type = SQUELCH_NONE;
    else if (digital)
        type = inverted ? SQUELCH_DIGITAL_INVERTED : SQUELCH_DIGITAL;
    else
        type = SQUELCH_TONE;
}

void decode_frequencies(const std::uint8_t* block, std::uint16_t band, std::uint32_t p, ChannelEntry& c) {
    const std::int32_t n_rx = division_ratio(block + ChannelBlock::RX_WORD, p);
    const std::int32_t n_tx = division_ratio(block + ChannelBlock::TX_WORD, p);
    if (is_vhf_band(band)) {
        c.rx_step_5khz = is_5khz_step(block + ChannelBlock::RX_WORD);
        c.tx_step_5khz = is_5khz_step(block + ChannelBlock::TX_WORD);
        const Extended rx_step(channel_step_hz(band, c.rx_step_5khz));
        const Extended tx_step(channel_step_hz(band, c.tx_step_5khz));
        const Extended v = Extended(n_rx) * rx_step;
        c.tx_freq_mhz = round_to_double(Extended(n_tx) * tx_step / Extended(HZ_PER_MHZ));
        c.rx_freq_mhz = v > Extended(0.0) ? round_to_double((v - Extended(INJECTION_OFFSET_HZ)) / Extended(HZ_PER_MHZ))
                                 : round_to_double(v);
    } else {
        const Extended step(channel_step_hz(band, 0));
        const Extended v = Extended(n_rx) * step;
        c.tx_freq_mhz = round_to_double(Extended(n_tx) * step / Extended(HZ_PER_MHZ));
        c.rx_freq_mhz = v > Extended(0.0) ? round_to_double((Extended(n_rx) * step + Extended(INJECTION_OFFSET_HZ)) /
                                                   Extended(HZ_PER_MHZ))
                                 : 0.0;
    }
}

double decode_tone(const std::uint8_t* rec) {
    const int reload = rec[ToneRecord::RELOAD];
    if (reload == 0) return 0.0;
    const int base = (rec[ToneRecord::LOW_TONE_FLAGS] & ToneRecord::LOW_TONE) ? LOW_TONE_RELOAD_BASE - reload
                                                                              : 255 - reload;
    const auto fraction = static_cast<std::int16_t>(get_u16_be(rec + ToneRecord::FRACTION));
    const float x = round_to_single(Extended(fraction) / Extended(TONE_FRACTION_SCALE) + Extended(base));
    return round_to_double(Extended(1.0) / (Extended(x) * Extended(TIMER_STEPS_PER_PERIOD)) /
                           Extended(TONE_TIMER_TICK_S));
}

}  // namespace

void decode_radio_options(const RadioImage& image, PersonalityRecord& r) {
    const std::uint8_t options = image[IMAGE_OPTION_BYTE];
    r.carrier_control_timer = options & OPTION_TIMER_MASK;
    r.audio_alert_beep = bit_of(options, OPTION_AUDIO_ALERT_BEEP);
    r.standard_ref_osc = bit_of(options, OPTION_STANDARD_REF_OSC);
    r.standard_prescaler = bit_of(options, OPTION_STANDARD_PRESCALER);
    r.option_bit5 = bit_of(options, OPTION_BIT5);
    r.band = image[IMAGE_BAND_BYTE];
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i)
        r.channels[i].bsy = bit_of(image[channel_block_offset(i) + ChannelBlock::DECODE], ChannelBlock::BSY);
    // The date text up to its NUL; a text that fills the whole area is ended
    // inside the field.
    std::size_t i = 0;
    for (; IMAGE_DATE_TEXT + i < IMAGE_DATE_TEXT_END; ++i) {
        r.last_programmed[i] = static_cast<char>(image[IMAGE_DATE_TEXT + i]);
        if (image[IMAGE_DATE_TEXT + i] == 0) return;
    }
    r.last_programmed[i] = '\0';
}

void decode_channels(const RadioImage& image, PersonalityRecord& r) {
    r.tone_table_format = {0, 0};
    // The encoder's rule, so that a read gives back the frequencies programmed
    // for every band and prescaler flag.
    const std::uint32_t p = encoder_prescaler_modulus(r.band, r.standard_prescaler);
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
        const std::uint8_t* block = image.data() + channel_block_offset(i);
        ChannelEntry& c = r.channels[i];
        decode_frequencies(block, r.band, p, c);
        decode_squelch(block[ChannelBlock::RX_SQUELCH_LOW], block[ChannelBlock::RX_SQUELCH_FLAGS], c.rx_squelch_value,
                       c.rx_squelch_type);
        decode_squelch(block[ChannelBlock::TX_SQUELCH_LOW], block[ChannelBlock::TX_SQUELCH_FLAGS], c.tx_squelch_value,
                       c.tx_squelch_type);
        c.ste = bit_of(block[ChannelBlock::RX_SQUELCH_FLAGS], ChannelBlock::STE);

        const std::uint8_t decode = block[ChannelBlock::DECODE];
        const std::uint16_t alternate = bit_of(decode, ChannelBlock::ALTERNATE_FORMAT);
        c.decode_table = bit_of(decode, ChannelBlock::DECODE_TABLE_2);
        r.tone_table_format[c.decode_table] = static_cast<std::uint8_t>(alternate);
        c.decode_qck = bit_of(decode, ChannelBlock::DECODE_QCK);
        if (alternate) {
            c.decode_grp = bit_of(decode, ChannelBlock::DECODE_BIT2);
        } else {
            c.decode_spr = bit_of(decode, ChannelBlock::DECODE_BIT2);
            c.decode_grp = bit_of(decode, ChannelBlock::DECODE_BIT1);
        }
        c.decode_ind = bit_of(decode, ChannelBlock::DECODE_IND);
        c.talk_around = bit_of(block[ChannelBlock::TX_SQUELCH_FLAGS], ChannelBlock::TALK_AROUND);
    }
}

void decode_tone_table(const RadioImage& image, std::size_t table, PersonalityRecord& r) {
    std::array<double, TONES_PER_TABLE> tones{};
    bool any_tone = false;
    for (std::size_t k = 0; k < TONES_PER_TABLE; ++k) {
        const std::uint8_t* rec = image.data() + tone_record_offset(table, k);
        tones[k] = decode_tone(rec);
        any_tone = any_tone || rec[ToneRecord::RELOAD] != 0;
    }
    // A table without any tone is left as the caller prepared it.
    if (!any_tone) return;
    if (r.tone_table_format[table] != 0) tones[3] = 0.0;
    r.tone_tables[table] = tones;
}

void decode_radio_image(const RadioImage& image, PersonalityRecord& record) {
    decode_radio_options(image, record);
    decode_channels(image, record);
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) decode_tone_table(image, t, record);
}

}  // namespace EXTENDED_NAMESPACE
