#include "common/personality.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"
#include "common/file_io.h"

namespace {

// An entry takes 92 bytes: 14 + 92 = 106, and the second ends at 198, where reserved_198 begins.
constexpr std::size_t CHANNEL_OFFSETS[CHANNEL_COUNT] = {14, 106};
// Four doubles a table: 382 + 32 = 414, and the second ends at 446, where last_programmed begins.
constexpr std::size_t TONE_TABLE_OFFSETS[TONE_TABLE_COUNT] = {382, 414};
constexpr std::size_t LAST_PROGRAMMED_OFFSET = 446;
constexpr std::size_t SOFTWARE_VERSION_OFFSET = 461;
// Seven lines of 45 bytes take 315: 466 + 315 = 781, where reserved_781 begins.
constexpr std::size_t RADIO_TEXT_OFFSET = 466;

// The array's own size sets the byte count, so resizing an array in the record also changes how
// much of the image is taken, and the offsets behind it must move too.
template <typename Array>
void copy_out(const std::uint8_t* from, Array& to) {
    std::memcpy(to.data(), from, to.size() * sizeof(to[0]));
}

template <typename Array>
void copy_in(std::uint8_t* to, const Array& from) {
    std::memcpy(to, from.data(), from.size() * sizeof(from[0]));
}

// Offsets count from the entry's start, and p must have 92 readable bytes. Values are taken as
// they are, so a squelch type outside SquelchType survives.
ChannelEntry parse_channel(const std::uint8_t* p) {
    ChannelEntry c;
    c.tx_freq_mhz = get_f64_le(p + 0);
    c.rx_freq_mhz = get_f64_le(p + 8);
    c.talk_around_tx_freq_mhz = get_f64_le(p + 16);
    copy_out(p + 24, c.reserved_24);
    c.tx_squelch_value = get_u16_le(p + 60);
    c.rx_squelch_value = get_u16_le(p + 62);
    // Receive comes before transmit here, unlike in the frequency and squelch pairs.
    c.rx_step_5khz = get_u16_le(p + 64);
    c.tx_step_5khz = get_u16_le(p + 66);
    c.talk_around_tx_step_5khz = get_u16_le(p + 68);
    c.tx_squelch_type = get_u16_le(p + 70);
    c.rx_squelch_type = get_u16_le(p + 72);
    copy_out(p + 74, c.reserved_74);
    c.ste = get_u16_le(p + 76);
    c.bsy = get_u16_le(p + 78);
    c.talk_around = get_u16_le(p + 80);
    c.decode_table = get_u16_le(p + 82);
    c.decode_ind = get_u16_le(p + 84);
    c.decode_grp = get_u16_le(p + 86);
    c.decode_spr = get_u16_le(p + 88);
    c.decode_qck = get_u16_le(p + 90);
    return c;
}

void serialize_channel(const ChannelEntry& c, std::uint8_t* p) {
    put_f64_le(p + 0, c.tx_freq_mhz);
    put_f64_le(p + 8, c.rx_freq_mhz);
    put_f64_le(p + 16, c.talk_around_tx_freq_mhz);
    copy_in(p + 24, c.reserved_24);
    put_u16_le(p + 60, c.tx_squelch_value);
    put_u16_le(p + 62, c.rx_squelch_value);
    put_u16_le(p + 64, c.rx_step_5khz);
    put_u16_le(p + 66, c.tx_step_5khz);
    put_u16_le(p + 68, c.talk_around_tx_step_5khz);
    put_u16_le(p + 70, c.tx_squelch_type);
    put_u16_le(p + 72, c.rx_squelch_type);
    copy_in(p + 74, c.reserved_74);
    put_u16_le(p + 76, c.ste);
    put_u16_le(p + 78, c.bsy);
    put_u16_le(p + 80, c.talk_around);
    put_u16_le(p + 82, c.decode_table);
    put_u16_le(p + 84, c.decode_ind);
    put_u16_le(p + 86, c.decode_grp);
    put_u16_le(p + 88, c.decode_spr);
    put_u16_le(p + 90, c.decode_qck);
}

}  // namespace

std::string personality_length_text(std::size_t bytes_read) {
    // A count above 872 shows only that the file goes on past a personality's end, not how long it
    // is.
    const std::string size = bytes_read > PERSONALITY_FILE_SIZE ? "more than " + std::to_string(PERSONALITY_FILE_SIZE)
                                                                : std::to_string(bytes_read);
    return size + " bytes, not " + std::to_string(PERSONALITY_FILE_SIZE);
}

PersonalityRecord parse_personality(const PersonalityBytes& bytes) {
    const std::uint8_t* p = bytes.data();
    PersonalityRecord r;
    r.option_bit5 = get_u16_le(p + 0);
    r.audio_alert_beep = get_u16_le(p + 2);
    r.standard_ref_osc = get_u16_le(p + 4);
    r.standard_prescaler = get_u16_le(p + 6);
    r.carrier_control_timer = p[8];
    r.reserved_9 = p[9];
    r.tone_table_format[0] = p[10];
    r.tone_table_format[1] = p[11];
    r.band = get_u16_le(p + 12);
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) r.channels[i] = parse_channel(p + CHANNEL_OFFSETS[i]);
    copy_out(p + 198, r.reserved_198);
    // Tone 2 of table 1, both counted from 0, lies at 414 + 8 * 2 = 430.
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t)
        for (std::size_t k = 0; k < TONES_PER_TABLE; ++k)
            r.tone_tables[t][k] = get_f64_le(p + TONE_TABLE_OFFSETS[t] + 8 * k);
    copy_out(p + LAST_PROGRAMMED_OFFSET, r.last_programmed);
    copy_out(p + SOFTWARE_VERSION_OFFSET, r.software_version);
    for (std::size_t line = 0; line < RADIO_TEXT_LINES; ++line)
        copy_out(p + RADIO_TEXT_OFFSET + RADIO_TEXT_LINE_SIZE * line, r.radio_text[line]);
    copy_out(p + 781, r.reserved_781);
    return r;
}

PersonalityBytes serialize_personality(const PersonalityRecord& r) {
    PersonalityBytes bytes{};
    std::uint8_t* p = bytes.data();
    put_u16_le(p + 0, r.option_bit5);
    put_u16_le(p + 2, r.audio_alert_beep);
    put_u16_le(p + 4, r.standard_ref_osc);
    put_u16_le(p + 6, r.standard_prescaler);
    p[8] = r.carrier_control_timer;
    p[9] = r.reserved_9;
    p[10] = r.tone_table_format[0];
    p[11] = r.tone_table_format[1];
    put_u16_le(p + 12, r.band);
    for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) serialize_channel(r.channels[i], p + CHANNEL_OFFSETS[i]);
    copy_in(p + 198, r.reserved_198);
    for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t)
        for (std::size_t k = 0; k < TONES_PER_TABLE; ++k)
            put_f64_le(p + TONE_TABLE_OFFSETS[t] + 8 * k, r.tone_tables[t][k]);
    copy_in(p + LAST_PROGRAMMED_OFFSET, r.last_programmed);
    copy_in(p + SOFTWARE_VERSION_OFFSET, r.software_version);
    for (std::size_t line = 0; line < RADIO_TEXT_LINES; ++line)
        copy_in(p + RADIO_TEXT_OFFSET + RADIO_TEXT_LINE_SIZE * line, r.radio_text[line]);
    copy_in(p + 781, r.reserved_781);
    return bytes;
}

bool load_personality_file(const std::string& path, PersonalityRecord& record, PersonalityAccess access,
                           std::string* reason) {
    record = PersonalityRecord{};
    std::vector<std::uint8_t> content;
    const FileOpenMode mode = access == PersonalityAccess::read_write ? FileOpenMode::read_write : FileOpenMode::read;
    FileError error;
    if (!read_file_prefix(path, PERSONALITY_FILE_SIZE, mode, content, &error)) {
        if (reason) *reason = error.text;
        return false;
    }
    record = parse_personality_content(content);
    return true;
}

PersonalityRecord parse_personality_content(const std::vector<std::uint8_t>& content) {
    PersonalityBytes bytes{};
    std::copy_n(content.begin(), std::min(content.size(), bytes.size()), bytes.begin());
    return parse_personality(bytes);
}

int save_personality_file(const std::string& path, const PersonalityRecord& record, std::string* reason) {
    const PersonalityBytes bytes = serialize_personality(record);
    FileError error;
    // The reason is set only on failure; on success it keeps what it held.
    if (replace_file_atomically(path, bytes.data(), bytes.size(), &error)) return 1;
    if (reason) *reason = error.text;
    return 0;
}

bool personality_of_content(const std::vector<std::uint8_t>& content, PersonalityLengths lengths,
                            PersonalityRecord& record, std::string& reason) {
    const bool padded = lengths == PersonalityLengths::radio_tools && content.size() == PERSONALITY_FILE_SIZE - 1;
    if (content.size() != PERSONALITY_FILE_SIZE && !padded) {
        const std::string length = personality_length_text(content.size());
        reason = lengths == PersonalityLengths::radio_tools ? "File is not a correct Personality (" + length + ")"
                                                            : "is no personality file (" + length + ")";
        return false;
    }
    PersonalityBytes bytes{};
    std::memcpy(bytes.data(), content.data(), content.size());
    record = parse_personality(bytes);
    return true;
}

PersonalityRecord new_personality() {
    PersonalityRecord record;
    record.band = 1;
    record.standard_ref_osc = 1;
    record.standard_prescaler = 1;
    return record;
}
