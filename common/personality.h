// The personality record: the whole content of an 872-byte personality file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t PERSONALITY_FILE_SIZE = 872;
inline constexpr std::size_t CHANNEL_COUNT = 2;
inline constexpr std::size_t TONE_TABLE_COUNT = 2;
inline constexpr std::size_t TONES_PER_TABLE = 4;
inline constexpr std::size_t RADIO_TEXT_LINES = 7;
inline constexpr std::size_t RADIO_TEXT_LINE_SIZE = 45;
inline constexpr std::size_t LAST_PROGRAMMED_SIZE = 15;
inline constexpr std::size_t SOFTWARE_VERSION_SIZE = 5;

enum SquelchType : std::uint16_t {
    SQUELCH_NONE = 0,
    SQUELCH_DIGITAL = 1,
    SQUELCH_TONE = 2,
    SQUELCH_DIGITAL_INVERTED = 3,
};

struct ChannelEntry {
    double tx_freq_mhz = 0.0;
    double rx_freq_mhz = 0.0;
    double talk_around_tx_freq_mhz = 0.0;
    std::array<std::uint8_t, 36> reserved_24{};
    std::uint16_t tx_squelch_value = 0;
    std::uint16_t rx_squelch_value = 0;
    std::uint16_t rx_step_5khz = 0;
    std::uint16_t tx_step_5khz = 0;
    std::uint16_t talk_around_tx_step_5khz = 0;
    std::uint16_t tx_squelch_type = SQUELCH_NONE;
    std::uint16_t rx_squelch_type = SQUELCH_NONE;
    std::array<std::uint8_t, 2> reserved_74{};
    std::uint16_t ste = 0;
    std::uint16_t bsy = 0;
    std::uint16_t talk_around = 0;
    std::uint16_t decode_table = 0;
    std::uint16_t decode_ind = 0;
    std::uint16_t decode_grp = 0;
    std::uint16_t decode_spr = 0;
    std::uint16_t decode_qck = 0;
};

struct PersonalityRecord {
    std::uint16_t option_bit5 = 0;
    std::uint16_t audio_alert_beep = 0;
    std::uint16_t standard_ref_osc = 0;
    std::uint16_t standard_prescaler = 0;
    std::uint8_t carrier_control_timer = 0;
    std::uint8_t reserved_9 = 0;
    std::array<std::uint8_t, TONE_TABLE_COUNT> tone_table_format{};
    std::uint16_t band = 0;
    std::array<ChannelEntry, CHANNEL_COUNT> channels{};
    std::array<std::uint8_t, 184> reserved_198{};
    std::array<std::array<double, TONES_PER_TABLE>, TONE_TABLE_COUNT> tone_tables{};
    std::array<char, LAST_PROGRAMMED_SIZE> last_programmed{};
    std::array<char, SOFTWARE_VERSION_SIZE> software_version{};
    std::array<std::array<char, RADIO_TEXT_LINE_SIZE>, RADIO_TEXT_LINES> radio_text{};
    std::array<std::uint8_t, 91> reserved_781{};
};

using PersonalityBytes = std::array<std::uint8_t, PERSONALITY_FILE_SIZE>;

// The length of a file that is no personality, read with one byte more than a
// personality has, for people: "871 bytes, not 872", "more than 872 bytes, not 872".
std::string personality_length_text(std::size_t bytes_read);

// The lengths a personality file is taken at. The radio tools and the desk
// take 872 bytes, or 871 with the last byte as 0 (the tools program such a
// file and save it whole); persedit, which gives the file back as it is,
// takes 872 only.
enum class PersonalityLengths { radio_tools, exact };

// The one judge of a personality file's content, read with one byte more than
// a personality has: its record (871 bytes padded with a 0), or false with the
// reason, in the radio tools' words ("File is not a correct Personality (873
// bytes, not 872)") or persedit's ("is no personality file (871 bytes, not 872)").
bool personality_of_content(const std::vector<std::uint8_t>& content, PersonalityLengths lengths,
                            PersonalityRecord& record, std::string& reason);

// A new personality: a VHF radio with the standard oscillator and prescaler,
// no channels set yet (persedit's template, the desk's new file).
PersonalityRecord new_personality();

// The on-disk form, little-endian at fixed offsets.
PersonalityRecord parse_personality(const PersonalityBytes& bytes);
// The record of a file's content read up to the file's size: what a shorter
// file lacks reads as zero.
PersonalityRecord parse_personality_content(const std::vector<std::uint8_t>& content);
PersonalityBytes serialize_personality(const PersonalityRecord& record);

enum class PersonalityAccess { read, read_write };

// Zero-fills the record, then reads up to 872 bytes of the file into it (a
// shorter file leaves the rest zero, bytes behind 871 are ignored). Returns
// whether the file could be opened with the access asked for; on failure the
// record stays zero and *reason (if given) holds the system's reason.
bool load_personality_file(const std::string& path, PersonalityRecord& record,
                           PersonalityAccess access = PersonalityAccess::read,
                           std::string* reason = nullptr);

// Replaces the file with the record's 872 bytes atomically. Returns 1 on
// success, 0 on failure; the old file is then untouched.
int save_personality_file(const std::string& path, const PersonalityRecord& record,
                          std::string* reason = nullptr);
