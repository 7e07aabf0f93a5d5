#include "common/personality_fields.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/band_plan.h"
#include "common/tone_timer.h"

namespace {

// The band is taken by value when the list is built: after a change of band the comments are out
// of date until personality_fields runs again.
std::string frequency_comment(std::uint16_t band, const char* what) {
    std::string text = std::string("MHz, ") + what + "; 0 = none";
    // The band may be any 16-bit value from a file; one outside the plan gets no range, and
    // BAND_PLAN is not read past its end.
    if (band >= BAND_COUNT) return text;
    const Band& b = BAND_PLAN[band];
    text += "; band " + std::to_string(band) + ": " + std::to_string(b.low_mhz) + " to " + std::to_string(b.high_mhz);
    // With equal steps the flag makes no difference, so one raster is named instead of the same
    // one twice.
    if (b.flagged_step_hz == b.step_hz) return text + ", " + step_khz_text(b.step_hz) + " kHz raster";
    return text + ", " + step_khz_text(b.flagged_step_hz) + " or " + step_khz_text(b.step_hz) + " kHz raster (step flag)";
}

// "0 VHF 136-153, 1 VHF 150-174, ...": every band of the plan.
std::string band_comment() {
    std::string text;
    for (std::uint16_t band = 0; band < BAND_COUNT; ++band) {
        const Band& b = BAND_PLAN[band];
        text += (band == 0 ? "" : ", ") + std::to_string(band) + " " + band_class_name(b.band_class) + " " +
                std::to_string(b.low_mhz) + "-" + std::to_string(b.high_mhz);
    }
    return text;
}

// What the tone timer can time, and from where a timing byte wraps: written
// all the same, with persedit check's warning.
std::string tone_comment(double wraps_hz) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Hz, 0 = no tone; the radio times %g to %g and from %g Hz; from %g Hz a timing byte wraps "
                  "(written all the same, a warning)",
                  LOWEST_LOW_TONE_HZ, LOW_TONE_BOUND_HZ, LOWEST_HIGH_TONE_HZ, wraps_hz);
    return text;
}

const char* const FLAG = "0 or 1";

void add(std::vector<PersonalityField>& fields, std::string group, std::string key, std::string comment, FieldPlace place,
         FieldMeaning meaning = FieldMeaning::number) {
    fields.push_back({std::move(group), std::move(key), std::move(comment), place, meaning});
}

void add_channel(std::vector<PersonalityField>& f, std::size_t index, ChannelEntry& c, std::uint16_t band) {
    const std::string g = "channel." + std::to_string(index + 1);
    const char* const squelch_type = "0 none, 1 digital code, 2 tone, 3 inverted digital code";
    const char* const squelch_value = "tone: tenths of Hz (885 = 88.5 Hz); digital: the radio's code number; 0 to 4095";
    const char* const step = "VHF: 1 = 5 kHz steps, 0 = 6.25 kHz steps; UHF: not used";
    add(f, g, "tx_freq_mhz", frequency_comment(band, "transmit"), &c.tx_freq_mhz, FieldMeaning::frequency_mhz);
    add(f, g, "rx_freq_mhz", frequency_comment(band, "receive, needed when there is a transmit frequency"), &c.rx_freq_mhz,
        FieldMeaning::frequency_mhz);
    add(f, g, "tx_step_5khz", step, &c.tx_step_5khz);
    add(f, g, "rx_step_5khz", step, &c.rx_step_5khz);
    add(f, g, "tx_squelch_type", squelch_type, &c.tx_squelch_type);
    add(f, g, "tx_squelch_value", squelch_value, &c.tx_squelch_value);
    add(f, g, "rx_squelch_type", squelch_type, &c.rx_squelch_type);
    add(f, g, "rx_squelch_value", squelch_value, &c.rx_squelch_value);
    add(f, g, "ste", FLAG, &c.ste, FieldMeaning::flag);
    add(f, g, "bsy", FLAG, &c.bsy, FieldMeaning::flag);
    add(f, g, "talk_around", "0 or 1; not with Type 47 decoding", &c.talk_around, FieldMeaning::flag);
    add(f, g, "decode_table", "Type 47 decode table: 0 = table 1, 1 = table 2", &c.decode_table);
    add(f, g, "decode_ind", FLAG, &c.decode_ind, FieldMeaning::flag);
    add(f, g, "decode_grp", FLAG, &c.decode_grp, FieldMeaning::flag);
    add(f, g, "decode_spr", "0 or 1; counts with a QX-format table", &c.decode_spr, FieldMeaning::flag);
    add(f, g, "decode_qck", "0 or 1; shown with an alternate-format table", &c.decode_qck, FieldMeaning::flag);
    add(f, g, "talk_around_tx_freq_mhz", "MHz; radioprog sets it from rx or tx before writing", &c.talk_around_tx_freq_mhz,
        FieldMeaning::frequency_mhz);
    add(f, g, "talk_around_tx_step_5khz", "radioprog sets it from rx or tx before writing", &c.talk_around_tx_step_5khz);
    add(f, g, "reserved_24", "reserved, 36 bytes in hexadecimal; in the file only", std::span<std::uint8_t>(c.reserved_24));
    add(f, g, "reserved_74", "reserved, 2 bytes in hexadecimal; in the file only", std::span<std::uint8_t>(c.reserved_74));
}

std::string quoted_text(std::span<const char> chars) {
    std::size_t end = chars.size();
    while (end > 0 && chars[end - 1] == '\0') --end;
    std::string text = "\"";
    for (std::size_t i = 0; i < end; ++i) {
        // Without the cast a char of 0xE9 could be negative, pass for a control character and
        // print as FFFFFFE9 instead of 00E9.
        const auto c = static_cast<unsigned char>(chars[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            // Six characters and the terminator take 7 of the 8 bytes.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            text += escape;
        }
    }
    return text + "\"";
}

std::string hex_text(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "\"";
    for (std::uint8_t b : bytes) {
        // The high half comes first: 0x3F gives "3F".
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text + "\"";
}

// The visitor for FieldPlace. A single byte goes through std::to_string and comes out as a number,
// not as a character.
struct TextOfPlace {
    std::string operator()(const std::uint8_t* v) const { return std::to_string(*v); }
    std::string operator()(const std::uint16_t* v) const { return std::to_string(*v); }
    std::string operator()(const double* v) const { return real_text(*v); }
    std::string operator()(std::span<char> v) const { return quoted_text(v); }
    std::string operator()(std::span<std::uint8_t> v) const { return hex_text(v); }
};

}  // namespace

std::vector<PersonalityField> personality_fields(PersonalityRecord& r) {
    std::vector<PersonalityField> f;
    add(f, "", "band", band_comment(), &r.band);
    add(f, "", "last_programmed", "MM/DD/YY; radioprog stamps it (up to 14 characters)",
        std::span<char>(r.last_programmed));
    add(f, "", "software_version", "the radio's, as radioread reads it (up to 4 characters)",
        std::span<char>(r.software_version));
    for (std::size_t line = 0; line < RADIO_TEXT_LINES; ++line)
        add(f, "radio_text", "line_" + std::to_string(line + 1), "up to 44 characters; in the file only, not in the radio",
            std::span<char>(r.radio_text[line]));
    add(f, "options", "audio_alert_beep", FLAG, &r.audio_alert_beep, FieldMeaning::flag);
    add(f, "options", "standard_ref_osc", "1 = standard reference oscillator, 0 = alternate", &r.standard_ref_osc,
        FieldMeaning::flag);
    add(f, "options", "standard_prescaler", "1 = standard prescaler, 0 = modified", &r.standard_prescaler,
        FieldMeaning::flag);
    add(f, "options", "carrier_control_timer", "units of 15 s: 0 = off, 1 to 15 = 15 to 225 s", &r.carrier_control_timer);
    add(f, "options", "option_bit5", "0 or 1; radioread copies the radio's option bit 5, radioprog writes channel 1's bsy",
        &r.option_bit5);
    add(f, "options", "reserved_9", "reserved, 0 to 255; in the file only", &r.reserved_9);
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t) {
        const std::string g = "tone_table." + std::to_string(t + 1);
        add(f, g, "tone_table_format", "0 = QX format (tones A to D), 1 = alternate format (A to C)", &r.tone_table_format[t]);
        for (std::size_t k = 0; k < TONES_PER_TABLE; ++k)
            add(f, g, std::string("tone_") + static_cast<char>('a' + k) + "_hz",
                tone_comment(k == 1 ? TONE_B_TIMING_WRAPS_HZ : TONE_TIMING_WRAPS_HZ),
                &r.tone_tables[t][k], FieldMeaning::tone_hz);
    }
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) add_channel(f, i, r.channels[i], r.band);
    add(f, "reserved", "reserved_198", "reserved, 184 bytes in hexadecimal; in the file only, not in the radio", std::span<std::uint8_t>(r.reserved_198));
    add(f, "reserved", "reserved_781", "reserved, 91 bytes in hexadecimal; in the file only, not in the radio", std::span<std::uint8_t>(r.reserved_781));
    return f;
}

std::string field_text(const PersonalityField& field) { return std::visit(TextOfPlace{}, field.place); }

// The shortest decimal that reads back to the same double, as a TOML float.
std::string real_text(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (std::isnan(value)) {
        const std::uint64_t quiet = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
        if (bits == quiet) return "nan";  // what a reader makes of "nan"; every other NaN is kept as its bits
        char pattern[32];
        // The quotes make it a TOML string; bare, 0x and digits would read as an integer and not
        // as a double's bits.
        std::snprintf(pattern, sizeof pattern, "\"0x%016llX\"", static_cast<unsigned long long>(bits));
        return pattern;
    }
    // Must come before to_chars: its "inf" has neither point nor e and would become "inf.0" below.
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[64];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
    // error code is not looked at.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string written(text, end);
    // Keeps a whole number a float in TOML: 155 is written "155.0", while "154.25" and "1e+30"
    // stay as they are. Negative zero becomes "-0.0" and so differs from "0.0".
    if (written.find_first_of(".e") == std::string::npos) written += ".0";
    return written;
}

std::vector<FieldDifference> differing_fields(const PersonalityRecord& first, const PersonalityRecord& second) {
    // Copies, because personality_fields needs a record it may hand out for writing; they must
    // outlive the two lists that point into them.
    PersonalityRecord a = first;
    PersonalityRecord b = second;
    const std::vector<PersonalityField> fields_a = personality_fields(a);
    const std::vector<PersonalityField> fields_b = personality_fields(b);
    std::vector<FieldDifference> differences;
    for (std::size_t i = 0; i < fields_a.size(); ++i) {
        const std::string text_a = field_text(fields_a[i]);
        const std::string text_b = field_text(fields_b[i]);
        // Comparing texts lets a NaN equal itself when its bits agree, which == on doubles would
        // not. The comments, which vary with the band, play no part.
        if (text_a != text_b) differences.push_back({fields_a[i].name(), text_a, text_b});
    }
    return differences;
}

// The name "band" with the texts "0" and "1" gives "band: 0 -> 1".
std::string difference_line(const FieldDifference& difference) {
    return difference.name + ": " + difference.first + " -> " + difference.second;
}
