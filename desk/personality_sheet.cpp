#include "desk/personality_sheet.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/band_plan.h"
#include "common/personality_fields.h"
#include "common/tone_timer.h"
#include "rules/digital_codes.h"
#include "rules/personality_check.h"
#include "tool/field_words.h"

using nlohmann::json;

namespace {

enum class Place { header, text, grid, tones, options, advanced };

struct SheetWords {
    const char* kind;
    Place place;
};

// Each field's control and place by its key (its label: tool/field_words.h);
// the channel's and the tone table's keys are the same in both.
const std::map<std::string, SheetWords>& words_by_key() {
    static const std::map<std::string, SheetWords> words = {
        {"band", {"choice", Place::header}},
        {"last_programmed", {"shown", Place::header}},
        {"software_version", {"shown", Place::header}},
        {"audio_alert_beep", {"flag", Place::options}},
        {"standard_ref_osc", {"choice", Place::options}},
        {"standard_prescaler", {"choice", Place::options}},
        {"carrier_control_timer", {"choice", Place::options}},
        {"option_bit5", {"number", Place::advanced}},
        {"reserved_9", {"number", Place::advanced}},
        {"tone_table_format", {"choice", Place::tones}},
        {"tone_a_hz", {"tone", Place::tones}},
        {"tone_b_hz", {"tone", Place::tones}},
        {"tone_c_hz", {"tone", Place::tones}},
        {"tone_d_hz", {"tone", Place::tones}},
        {"tx_freq_mhz", {"frequency", Place::grid}},
        {"rx_freq_mhz", {"frequency", Place::grid}},
        {"tx_step_5khz", {"choice", Place::grid}},
        {"rx_step_5khz", {"choice", Place::grid}},
        {"tx_squelch_type", {"squelch", Place::grid}},
        {"tx_squelch_value", {"squelch_value", Place::grid}},
        {"rx_squelch_type", {"squelch", Place::grid}},
        {"rx_squelch_value", {"squelch_value", Place::grid}},
        {"ste", {"flag", Place::grid}},
        {"talk_around", {"flag", Place::grid}},
        {"bsy", {"flag", Place::grid}},
        {"decode_table", {"choice", Place::grid}},
        {"decode_ind", {"flag", Place::grid}},
        {"decode_grp", {"flag", Place::grid}},
        {"decode_spr", {"flag", Place::grid}},
        {"decode_qck", {"flag", Place::grid}},
        {"talk_around_tx_freq_mhz", {"frequency", Place::advanced}},
        {"talk_around_tx_step_5khz", {"number", Place::advanced}},
        {"reserved_24", {"bytes", Place::advanced}},
        {"reserved_74", {"bytes", Place::advanced}},
        {"reserved_198", {"bytes", Place::advanced}},
        {"reserved_781", {"bytes", Place::advanced}},
    };
    return words;
}

// "Receive (MHz)": the label with its unit.
std::string label_of(const PersonalityField& field) {
    const FieldLabel label = field_label(field);
    return label.unit.empty() ? label.label : label.label + " (" + label.unit + ")";
}

json choices_of(const std::string& key) {
    json list = json::array();
    for (const FieldChoice& choice : field_choices(key))
        list.push_back({{"value", std::to_string(choice.value)}, {"label", choice.label}});
    return list;
}

// The tones of the standard squelch tone series, in tenths of Hz.
constexpr std::uint16_t STANDARD_TONES[] = {
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
    1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541,
};

json squelch_choice(const char* group, std::uint16_t type, unsigned value, const std::string& label) {
    return {{"group", group}, {"type", std::to_string(type)}, {"value", std::to_string(value)}, {"label", label}};
}

// A direction's squelch as one choice: none, a standard tone, a digital code
// of the radio's table in the technicians' notation, or one inverted.
json squelch_choices() {
    json list = json::array({squelch_choice("", SQUELCH_NONE, 0, "None")});
    char label[48];
    for (std::uint16_t tenths : STANDARD_TONES) {
        std::snprintf(label, sizeof label, "Tone %u.%u Hz", tenths / 10u, tenths % 10u);
        list.push_back(squelch_choice("Tone", SQUELCH_TONE, tenths, label));
    }
    for (const DigitalCodeRow& row : digital_code_table) {
        std::snprintf(label, sizeof label, "D%03uN", static_cast<unsigned>(row.code));
        list.push_back(squelch_choice("Digital code", SQUELCH_DIGITAL, row.radio_number, label));
    }
    for (const DigitalCodeRow& row : digital_code_table) {
        // The report prints an inverted code as the code it equals, "I" and three digits.
        std::snprintf(label, sizeof label, "D%03uI (report: I%03u)", static_cast<unsigned>(row.code),
                      static_cast<unsigned>(row.inverted));
        list.push_back(squelch_choice("Inverted digital code", SQUELCH_DIGITAL_INVERTED, row.radio_number, label));
    }
    return list;
}

// The bands whose channels step the same with or without the step flag.
json bands_without_step_flag() {
    json values = json::array();
    for (std::uint16_t band = 0; band < BAND_COUNT; ++band)
        if (BAND_PLAN[band].flagged_step_hz == BAND_PLAN[band].step_hz) values.push_back(std::to_string(band));
    return values;
}

// When a field does nothing, which other field says so.
json unused_rule(const PersonalityField& field) {
    if (field.key == "tx_step_5khz" || field.key == "rx_step_5khz")
        return {{"when", "band"},
                {"values", bands_without_step_flag()},
                {"why", "Not used on UHF: its channels are on the 12.5 kHz raster."}};
    if (field.key == "tone_d_hz")
        return {{"when", field.group + ".tone_table_format"},
                {"values", {"1"}},
                {"why", "Not used in the alternate format: radioprog writes tone B in its place."}};
    return nullptr;
}

std::size_t text_length(const PersonalityField& field) {
    const auto* chars = std::get_if<std::span<char>>(&field.place);
    return chars ? chars->size() - 1 : 0;  // the last char is the NUL that ends it
}

// "150.000": a band's limit as the sheet writes a frequency.
std::string mhz_text(unsigned mhz) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.000", mhz);
    return text;
}

// What the radio takes as a channel frequency, for the file's band or, on a
// band the plan lacks, the rule.
std::string frequency_description(std::uint16_t band) {
    if (band >= BAND_COUNT)
        return "The radio takes the frequencies of its band, in MHz, on the band's channel steps; 0 for none.";
    const Band& b = BAND_PLAN[band];
    const std::string steps = b.flagged_step_hz == b.step_hz
                                  ? step_khz_text(b.step_hz)
                                  : step_khz_text(b.flagged_step_hz) + " or " + step_khz_text(b.step_hz);
    return "The radio takes " + mhz_text(b.low_mhz) + " to " + mhz_text(b.high_mhz) + " MHz on band " +
           std::to_string(band) + ", in steps of " + steps + " kHz; 0 for none.";
}

std::string hz_text(double hz) {
    char text[24];
    std::snprintf(text, sizeof text, "%g", hz);
    return text;
}

// What the tone timer times, and what a tone past its timing byte's wrap does.
std::string tone_description(double wraps_hz) {
    return "The radio times " + hz_text(LOWEST_LOW_TONE_HZ) + " to " + hz_text(LOW_TONE_BOUND_HZ) + " Hz and from " +
           hz_text(LOWEST_HIGH_TONE_HZ) + " Hz; 0 for no tone. From " + hz_text(wraps_hz) +
           " Hz a timing byte of the radio wraps: " + TONE_WRAP_OUTCOME + ".";
}

std::string bytes_description(const PersonalityField& field) {
    const auto* bytes = std::get_if<std::span<std::uint8_t>>(&field.place);
    const std::size_t count = bytes ? bytes->size() : 0;
    return std::to_string(count) + " bytes in hexadecimal that no setting names, kept in the file only.";
}

// What the radio takes in the field, in the radio's words.
std::string description_of(const PersonalityField& field, std::uint16_t band) {
    const std::string& key = field.key;
    const char* const yes_or_no = "Yes or No.";
    static const std::map<std::string, std::string> fixed = {
        {"band", "One of the radio's bands; the channels' frequencies must lie in it."},
        {"last_programmed", "The date radioprog stamps when it programs the radio, month/day/year."},
        {"software_version", "The radio's own, as read from the radio."},
        {"audio_alert_beep", yes_or_no},
        {"standard_ref_osc", "Standard or Alternate reference oscillator."},
        {"standard_prescaler", "Standard or Modified prescaler."},
        {"carrier_control_timer", "Off, or 15 to 225 s in steps of 15 s."},
        {"option_bit5", "Off or on, as read from the radio; when programming, radioprog writes channel 1's busy "
                        "channel lockout in its place."},
        {"reserved_9", "A number from 0 to 255 that no setting names, kept in the file only."},
        {"tone_table_format", "QX format with tones A to D, or the alternate format with tones A to C."},
        {"tx_step_5khz", "5 kHz or 6.25 kHz steps on VHF; not used on UHF."},
        {"rx_step_5khz", "5 kHz or 6.25 kHz steps on VHF; not used on UHF."},
        {"tx_squelch_type", "None, a tone, a digital code or an inverted digital code."},
        {"rx_squelch_type", "None, a tone, a digital code or an inverted digital code."},
        {"tx_squelch_value", "A tone in Hz, such as 88.5, or a digital code of the radio's table, such as D023N."},
        {"rx_squelch_value", "A tone in Hz, such as 88.5, or a digital code of the radio's table, such as D023N."},
        {"ste", yes_or_no},
        {"bsy", yes_or_no},
        {"talk_around", "Yes or No; not with Type 47 decoding."},
        {"decode_table", "Table 1 or Table 2 of the Type 47 decoding."},
        {"decode_ind", yes_or_no},
        {"decode_grp", yes_or_no},
        {"decode_spr", "Yes or No; counts with a QX-format tone table."},
        {"decode_qck", "Yes or No; shown with an alternate-format tone table."},
        {"talk_around_tx_freq_mhz", "In MHz; radioprog sets it from the receive or transmit frequency before writing."},
        {"talk_around_tx_step_5khz", "radioprog sets it from the receive or transmit step before writing."},
    };
    if (field.group == "radio_text")
        return "Up to " + std::to_string(text_length(field)) + " characters, kept in the file only; the radio does not hold it.";
    if (const auto found = fixed.find(key); found != fixed.end()) return found->second;
    if (key == "rx_freq_mhz") return frequency_description(band) + " Needed when there is a transmit frequency.";
    if (key == "tx_freq_mhz") return frequency_description(band);
    if (field.meaning == FieldMeaning::tone_hz)
        return tone_description(key == "tone_b_hz" ? TONE_B_TIMING_WRAPS_HZ : TONE_TIMING_WRAPS_HZ);
    return bytes_description(field);
}

// "channel.1.rx_freq_mhz" -> "channel.2.rx_freq_mhz": the cell beside it.
std::string in_second(const std::string& name) {
    std::string second = name;
    second[second.find('.') + 1] = '2';
    return second;
}

// "channel.1.rx_squelch_type" -> "channel.1.rx_squelch_value": the value its picker sets with it.
std::string value_beside(const std::string& type_name) {
    return type_name.substr(0, type_name.size() - std::string("type").size()) + "value";
}

}  // namespace

json sheet_of(PersonalityRecord& record) {
    json sheet = {{"fields", json::object()}, {"header", json::array()}, {"text", json::array()},
                  {"grid", json::array()},    {"tones", json::array()},  {"options", json::array()},
                  {"advanced", json::array()}, {"squelch_choices", squelch_choices()},
                  {"channels", {json::array(), json::array()}}, {"empty_channel", json::array()}};
    PersonalityRecord empty{};
    empty.band = record.band;
    const std::vector<PersonalityField> empty_fields = personality_fields(empty);
    std::size_t index = 0;
    for (const PersonalityField& field : personality_fields(record)) {
        const bool text_line = field.group == "radio_text";
        const auto found = words_by_key().find(field.key);
        const SheetWords words = text_line ? SheetWords{"text", Place::text}
                                 : found != words_by_key().end() ? found->second
                                                                 : SheetWords{"bytes", Place::advanced};
        const std::string label = label_of(field);
        json described = {{"label", label},
                          {"kind", words.kind},
                          {"about", description_of(field, record.band)}};
        if (std::string(words.kind) == "choice") described["choices"] = choices_of(field.key);
        if (std::string(words.kind) == "text" || std::string(words.kind) == "shown")
            described["length"] = text_length(field);
        if (json unused = unused_rule(field); !unused.is_null()) described["unused"] = unused;
        sheet["fields"][field.name()] = described;

        const bool first_of_two = field.group == "channel.1" || field.group == "tone_table.1";
        // A channel's settings, which copy, swap and clear move; its reserved bytes stay.
        if (field.group.starts_with("channel.") && std::string(words.kind) != "bytes") {
            sheet["channels"][field.group.back() - '1'].push_back(field.name());
            if (first_of_two) sheet["empty_channel"].push_back(field_text(empty_fields[index]));
        }
        ++index;
        switch (words.place) {
            case Place::header: sheet["header"].push_back(field.name()); break;
            case Place::text: sheet["text"].push_back(field.name()); break;
            case Place::options: sheet["options"].push_back(field.name()); break;
            case Place::advanced: sheet["advanced"].push_back(field.name()); break;
            case Place::grid:
            case Place::tones: {
                // A squelch value is set by the picker of its type, in the type's row.
                if (!first_of_two || std::string(words.kind) == "squelch_value") break;
                json row = {{"label", label}, {"cells", {field.name(), in_second(field.name())}}};
                if (std::string(words.kind) == "squelch")
                    row["values"] = {value_beside(field.name()), value_beside(in_second(field.name()))};
                sheet[words.place == Place::grid ? "grid" : "tones"].push_back(row);
                break;
            }
        }
    }
    return sheet;
}
