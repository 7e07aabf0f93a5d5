#include "common/personality_fields.h"

#include <charconv>

namespace {

std::string number_text(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);  // the shortest text that reads back the same
    return std::string(text, result.ptr);
}

template <std::size_t N>
std::string bytes_text(const std::array<std::uint8_t, N>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The text quoted, without the NULs that end it; bytes that are not printable
// (a NUL with text behind it among them) as \xHH.
template <std::size_t N>
std::string quoted_text(const std::array<char, N>& chars) {
    std::size_t end = N;
    while (end > 0 && chars[end - 1] == '\0') --end;
    std::string text = "\"";
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(chars[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        }
    }
    return text + "\"";
}

void add(std::vector<FieldValue>& fields, const std::string& name, std::string text) {
    fields.push_back({name, std::move(text)});
}

void add_channel(std::vector<FieldValue>& f, const std::string& p, const ChannelEntry& c) {
    add(f, p + "tx_freq_mhz", number_text(c.tx_freq_mhz));
    add(f, p + "rx_freq_mhz", number_text(c.rx_freq_mhz));
    add(f, p + "talk_around_tx_freq_mhz", number_text(c.talk_around_tx_freq_mhz));
    add(f, p + "reserved_24", bytes_text(c.reserved_24));
    add(f, p + "tx_squelch_value", std::to_string(c.tx_squelch_value));
    add(f, p + "rx_squelch_value", std::to_string(c.rx_squelch_value));
    add(f, p + "rx_step_5khz", std::to_string(c.rx_step_5khz));
    add(f, p + "tx_step_5khz", std::to_string(c.tx_step_5khz));
    add(f, p + "talk_around_tx_step_5khz", std::to_string(c.talk_around_tx_step_5khz));
    add(f, p + "tx_squelch_type", std::to_string(c.tx_squelch_type));
    add(f, p + "rx_squelch_type", std::to_string(c.rx_squelch_type));
    add(f, p + "reserved_74", bytes_text(c.reserved_74));
    add(f, p + "ste", std::to_string(c.ste));
    add(f, p + "bsy", std::to_string(c.bsy));
    add(f, p + "talk_around", std::to_string(c.talk_around));
    add(f, p + "decode_table", std::to_string(c.decode_table));
    add(f, p + "decode_ind", std::to_string(c.decode_ind));
    add(f, p + "decode_grp", std::to_string(c.decode_grp));
    add(f, p + "decode_spr", std::to_string(c.decode_spr));
    add(f, p + "decode_qck", std::to_string(c.decode_qck));
}

}  // namespace

std::vector<FieldValue> personality_field_values(const PersonalityRecord& r) {
    std::vector<FieldValue> f;
    add(f, "option_bit5", std::to_string(r.option_bit5));
    add(f, "audio_alert_beep", std::to_string(r.audio_alert_beep));
    add(f, "standard_ref_osc", std::to_string(r.standard_ref_osc));
    add(f, "standard_prescaler", std::to_string(r.standard_prescaler));
    add(f, "carrier_control_timer", std::to_string(r.carrier_control_timer));
    add(f, "reserved_9", std::to_string(r.reserved_9));
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t)
        add(f, "tone_table_format." + std::to_string(t + 1), std::to_string(r.tone_table_format[t]));
    add(f, "band", std::to_string(r.band));
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i)
        add_channel(f, "channel." + std::to_string(i + 1) + ".", r.channels[i]);
    add(f, "reserved_198", bytes_text(r.reserved_198));
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t)
        for (std::size_t k = 0; k < TONES_PER_TABLE; ++k)
            add(f, "tone_table." + std::to_string(t + 1) + ".tone." + std::to_string(k + 1),
                number_text(r.tone_tables[t][k]));
    add(f, "last_programmed", quoted_text(r.last_programmed));
    add(f, "software_version", quoted_text(r.software_version));
    for (std::size_t line = 0; line < RADIO_TEXT_LINES; ++line)
        add(f, "radio_text." + std::to_string(line + 1), quoted_text(r.radio_text[line]));
    add(f, "reserved_781", bytes_text(r.reserved_781));
    return f;
}

std::vector<FieldDifference> differing_fields(const PersonalityRecord& first, const PersonalityRecord& second) {
    const std::vector<FieldValue> a = personality_field_values(first);
    const std::vector<FieldValue> b = personality_field_values(second);
    std::vector<FieldDifference> differences;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text) differences.push_back({a[i].name, a[i].text, b[i].text});
    return differences;
}
