#include "codec/decoder.h"

#include <algorithm>
#include <charconv>

#include "codec/encoder.h"
#include "codec/extended.h"
#include "codec/synth.h"
#include "common/tone_timer.h"
#include "common/band_plan.h"
#include "common/byte_order.h"

inline namespace EXTENDED_NAMESPACE {

namespace {

constexpr int LOW_TONE_RELOAD_BASE = 255 + LOW_TONE_RELOAD_OFFSET;
// The receive count of an empty VHF channel encoded with 5 kHz steps.
constexpr std::int32_t EMPTY_RX_COUNT_5KHZ = 9000;
// A tone read back is the shortest decimal, up to this many places, that the
// encoder turns into the same record.
constexpr int TONE_DECIMAL_PLACES = 9;
// The tone record bytes a tone sets (the rest are zero).
constexpr std::size_t TONE_RECORD_BYTES = ToneRecord::FRACTION + 2;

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
        if (get_synth_word(block + ChannelBlock::RX_WORD).r == 0) {
            // An empty receive frequency has no reference divider, and its count
            // is the injection alone in the channel's step: 45 MHz in 5 kHz
            // steps is the flag set, any other count the flag clear.
            c.rx_freq_mhz = 0.0;
            c.rx_step_5khz = n_rx == EMPTY_RX_COUNT_5KHZ ? 1 : 0;
        } else {
            c.rx_freq_mhz = v > Extended(0.0)
                                ? round_to_double((v - Extended(INJECTION_OFFSET_HZ)) / Extended(HZ_PER_MHZ))
                                : round_to_double(v);
        }
    } else {
        const Extended step(channel_step_hz(band, 0));
        const Extended v = Extended(n_rx) * step;
        c.tx_freq_mhz = round_to_double(Extended(n_tx) * step / Extended(HZ_PER_MHZ));
        c.rx_freq_mhz = v > Extended(0.0) ? round_to_double((Extended(n_rx) * step + Extended(INJECTION_OFFSET_HZ)) /
                                                   Extended(HZ_PER_MHZ))
                                 : 0.0;
    }
}

const std::uint8_t* tone_record_at(const RadioImage& image, std::size_t table, std::size_t tone) {
    return image.data() + tone_record_offset(table, tone);
}

// The tone at a count of ticks per timer step.
double tone_of_count(const Extended& ticks) {
    return round_to_double(Extended(1.0) / (ticks * Extended(TIMER_STEPS_PER_PERIOD)) / Extended(TONE_TIMER_TICK_S));
}

int count_base(const std::uint8_t* rec) {
    const int reload = rec[ToneRecord::RELOAD];
    return (rec[ToneRecord::LOW_TONE_FLAGS] & ToneRecord::LOW_TONE) ? LOW_TONE_RELOAD_BASE - reload : 255 - reload;
}

std::int16_t count_fraction(const std::uint8_t* rec) {
    return static_cast<std::int16_t>(get_u16_be(rec + ToneRecord::FRACTION));
}

// The tone the record's count gives, the count taken in single precision: a
// little off the tone the record was made from.
double counted_tone(const std::uint8_t* rec) {
    const float x = round_to_single(Extended(count_fraction(rec)) / Extended(TONE_FRACTION_SCALE) +
                                    Extended(count_base(rec)));
    return tone_of_count(Extended(x));
}

// The tone at a point of the counts the record stands for: at fraction +
// part of 1/10000 tick (the encoder cuts the fraction off there).
double tone_within(const std::uint8_t* rec, double part) {
    return tone_of_count((Extended(count_fraction(rec)) + Extended(part)) / Extended(TONE_FRACTION_SCALE) +
                         Extended(count_base(rec)));
}

// The timing bytes a tone counts alone: its step count (bytes 2 to 5), and
// tone B's byte 6 and tone D's byte 1 beside it; byte 0 takes tones B and D
// together.
constexpr std::array<std::array<std::size_t, 2>, TONES_PER_TABLE> OWN_TIMING_BYTES = {
    {{2, 2}, {3, 6}, {4, 4}, {5, 1}}};

// True when the encoder makes the image's record of that tone from tone_hz,
// and the timing bytes the tone counts alone.
bool gives_tone_bytes(const RadioImage& image, std::size_t table, std::size_t tone, double tone_hz) {
    const auto made = encode_tone_record(tone_hz);
    if (!std::equal(made.begin(), made.begin() + TONE_RECORD_BYTES, tone_record_at(image, table, tone))) return false;
    PersonalityRecord alone;
    alone.tone_tables[table][tone] = tone_hz;
    RadioImage timing{};
    encode_tone_timing(alone, table, timing);
    const std::size_t at = tone_timing_offset(table);
    return std::all_of(OWN_TIMING_BYTES[tone].begin(), OWN_TIMING_BYTES[tone].end(),
                       [&](std::size_t byte) { return timing[at + byte] == image[at + byte]; });
}

// near_hz rounded to so many decimal places (half to even on its exact
// value), as the double nearest that decimal; false when it has none.
bool rounded_tone(double near_hz, int places, double& rounded) {
    char text[400];  // any double in fixed notation with its places
    const auto written = std::to_chars(text, text + sizeof text, near_hz, std::chars_format::fixed, places);
    if (written.ec != std::errc()) return false;
    return std::from_chars(text, written.ptr, rounded).ec == std::errc();
}

// The tone as the technician typed it, as far as the radio keeps it: the
// first of the counted tone rounded to 0, 1, ... places that gives the same
// bytes. The counted tone sits at the edge of the record's counts, so when
// none near it does, the same is tried near a sixth and five sixths into
// them (the short-step count may change a third of the way in); a record the
// encoder does not make reads back as the counted tone.
double decode_tone(const RadioImage& image, std::size_t table, std::size_t tone) {
    const std::uint8_t* rec = tone_record_at(image, table, tone);
    if (rec[ToneRecord::RELOAD] == 0) return 0.0;
    const double counted = counted_tone(rec);
    for (const double near_hz : {counted, tone_within(rec, 1.0 / 6.0), tone_within(rec, 5.0 / 6.0)}) {
        for (int places = 0; places <= TONE_DECIMAL_PLACES; ++places) {
            double decimal = 0.0;
            if (rounded_tone(near_hz, places, decimal) && gives_tone_bytes(image, table, tone, decimal)) return decimal;
        }
    }
    return counted;
}

// The alternate format leaves its marks in the table's own bytes: tone D's
// record is tone B's, and timing byte 0 is counted from tone B alone. A table
// without tone B is the same in both formats and reads as the QX format.
bool has_alternate_format(const RadioImage& image, std::size_t table, double tone_b_hz) {
    if (!(tone_b_hz > 0.0)) return false;
    const std::uint8_t* tone_b = tone_record_at(image, table, 1);
    if (!std::equal(tone_b, tone_b + ToneRecord::SIZE, tone_record_at(image, table, 3))) return false;
    PersonalityRecord alternate;
    alternate.tone_table_format[table] = 1;
    alternate.tone_tables[table][1] = tone_b_hz;
    alternate.tone_tables[table][3] = tone_b_hz;
    RadioImage timing{};
    encode_tone_timing(alternate, table, timing);
    return timing[tone_timing_offset(table)] == image[tone_timing_offset(table)];
}

bool is_selected(const PersonalityRecord& r, std::size_t table) {
    return std::any_of(r.channels.begin(), r.channels.end(),
                       [&](const ChannelEntry& c) { return c.decode_table == table; });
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
        tones[k] = decode_tone(image, table, k);
        any_tone = any_tone || tone_record_at(image, table, k)[ToneRecord::RELOAD] != 0;
    }
    // A table without any tone is left as the caller prepared it.
    if (!any_tone) return;
    // A table no channel selects has its format only in its own bytes.
    if (!is_selected(r, table) && has_alternate_format(image, table, tones[1])) r.tone_table_format[table] = 1;
    if (r.tone_table_format[table] != 0) tones[3] = 0.0;
    r.tone_tables[table] = tones;
}

void decode_radio_image(const RadioImage& image, PersonalityRecord& record) {
    decode_radio_options(image, record);
    decode_channels(image, record);
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) decode_tone_table(image, t, record);
}

}  // namespace EXTENDED_NAMESPACE
