#include "tool/field_words.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "common/band_plan.h"
#include "rules/digital_codes.h"

namespace {

// Each field's label and unit by its key; the channels' and the tone tables'
// keys are the same in both, and so are their words.
const std::map<std::string, FieldLabel>& labels_by_key() {
    static const std::map<std::string, FieldLabel> labels = {
        {"band", {"Band", ""}},
        {"last_programmed", {"Last programmed", ""}},
        {"software_version", {"Radio software version", ""}},
        {"audio_alert_beep", {"Audio alert beep", ""}},
        {"standard_ref_osc", {"Reference oscillator", ""}},
        {"standard_prescaler", {"Prescaler", ""}},
        {"carrier_control_timer", {"Carrier control timer", ""}},
        {"option_bit5", {"Option bit 5", ""}},
        {"reserved_9", {"Option byte 9", ""}},
        {"tone_table_format", {"Format", ""}},
        {"tone_a_hz", {"Tone A", "Hz"}},
        {"tone_b_hz", {"Tone B", "Hz"}},
        {"tone_c_hz", {"Tone C", "Hz"}},
        {"tone_d_hz", {"Tone D", "Hz"}},
        {"tx_freq_mhz", {"Transmit", "MHz"}},
        {"rx_freq_mhz", {"Receive", "MHz"}},
        {"tx_step_5khz", {"Transmit step", ""}},
        {"rx_step_5khz", {"Receive step", ""}},
        {"tx_squelch_type", {"Transmit squelch", ""}},
        {"tx_squelch_value", {"Transmit squelch value", ""}},
        {"rx_squelch_type", {"Receive squelch", ""}},
        {"rx_squelch_value", {"Receive squelch value", ""}},
        {"ste", {"Squelch tail elimination", ""}},
        {"talk_around", {"Talk-around", ""}},
        {"bsy", {"Busy channel lockout", ""}},
        {"decode_table", {"Type 47 table", ""}},
        {"decode_ind", {"Type 47 Ind", ""}},
        {"decode_grp", {"Type 47 Grp", ""}},
        {"decode_spr", {"Type 47 Spr", ""}},
        {"decode_qck", {"Type 47 Qck", ""}},
        {"talk_around_tx_freq_mhz", {"Talk-around transmit", "MHz"}},
        {"talk_around_tx_step_5khz", {"Talk-around transmit step flag", ""}},
        {"reserved_24", {"Reserved bytes 24 to 59", ""}},
        {"reserved_74", {"Reserved bytes 74 and 75", ""}},
        {"reserved_198", {"Reserved bytes 198 to 381", ""}},
        {"reserved_781", {"Reserved bytes 781 to 871", ""}},
    };
    return labels;
}

std::string band_label(std::uint16_t band) {
    const Band& b = BAND_PLAN[band];
    return std::to_string(band) + " \u2014 " + band_class_name(b.band_class) + " " + std::to_string(b.low_mhz) +
           "\u2013" + std::to_string(b.high_mhz) + " MHz";
}

std::string printed(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string number_of(const PersonalityField& field) {
    if (const auto* byte = std::get_if<std::uint8_t*>(&field.place)) return std::to_string(**byte);
    if (const auto* word = std::get_if<std::uint16_t*>(&field.place)) return std::to_string(**word);
    return field_text(field);
}

int integer_of(const PersonalityField& field) {
    if (const auto* byte = std::get_if<std::uint8_t*>(&field.place)) return **byte;
    if (const auto* word = std::get_if<std::uint16_t*>(&field.place)) return **word;
    return -1;
}

// A squelch value as its type gives it: a tone in Hz, a code of the radio's table.
std::string squelch_value_words(std::uint16_t type, std::uint16_t value) {
    if (type == SQUELCH_TONE) return printed("%.1f Hz", value / 10.0);
    const DigitalCodeRow* row = find_digital_code(value);
    if (type == SQUELCH_DIGITAL || type == SQUELCH_DIGITAL_INVERTED) {
        if (!row) return std::to_string(value);
        char code[16];
        std::snprintf(code, sizeof code, "D%03u%c", static_cast<unsigned>(row->code),
                      type == SQUELCH_DIGITAL ? 'N' : 'I');
        return code;
    }
    return std::to_string(value);
}

// The squelch type beside a squelch value: "channel.1.rx_squelch_value" -> its type's field.
std::uint16_t squelch_type_of(const std::vector<PersonalityField>& fields, const PersonalityField& value) {
    const std::string type_key = value.key.substr(0, value.key.size() - std::string("value").size()) + "type";
    for (const PersonalityField& field : fields)
        if (field.group == value.group && field.key == type_key) return static_cast<std::uint16_t>(integer_of(field));
    return SQUELCH_NONE;
}

std::string value_words(const std::vector<PersonalityField>& fields, const PersonalityField& field) {
    // A band by its number: its choice's words name its whole range.
    const std::vector<FieldChoice> choices = field.key == "band" ? std::vector<FieldChoice>{} : field_choices(field.key);
    const int value = integer_of(field);
    for (const FieldChoice& choice : choices)
        if (choice.value == value) return choice.label;
    if (field.key.ends_with("_squelch_value"))
        return squelch_value_words(squelch_type_of(fields, field), static_cast<std::uint16_t>(value));
    switch (field.meaning) {
    case FieldMeaning::frequency_mhz: return printed("%.5f", *std::get<double*>(field.place));
    case FieldMeaning::tone_hz: return printed("%.1f", *std::get<double*>(field.place));
    case FieldMeaning::flag: return value ? "yes" : "no";
    case FieldMeaning::number: break;
    }
    return number_of(field);
}

// "channel.2" -> "channel 2 ", "tone_table.1" -> "tone table 1 ", "radio_text" -> "radio text ".
std::string place_words(const std::string& group) {
    if (group.empty() || group == "options" || group == "reserved") return "";
    std::string words = group;
    for (char& c : words)
        if (c == '_' || c == '.') c = ' ';
    return words + " ";
}

std::string lowered_first(std::string words) {
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

}  // namespace

FieldLabel field_label(const PersonalityField& field) {
    if (field.group == "radio_text") return {"Line " + field.key.substr(field.key.size() - 1), ""};
    const auto found = labels_by_key().find(field.key);
    return found != labels_by_key().end() ? found->second : FieldLabel{};
}

std::vector<FieldChoice> field_choices(const std::string& key) {
    std::vector<FieldChoice> list;
    if (key == "band") {
        for (std::uint16_t band = 0; band < BAND_COUNT; ++band) list.push_back({band, band_label(band)});
    } else if (key == "standard_ref_osc") {
        list = {{1, "Standard"}, {0, "Alternate"}};
    } else if (key == "standard_prescaler") {
        list = {{1, "Standard"}, {0, "Modified"}};
    } else if (key == "carrier_control_timer") {
        list.push_back({0, "Off"});
        for (int units = 1; units <= 15; ++units) list.push_back({units, std::to_string(units * 15) + " s"});
    } else if (key == "tone_table_format") {
        list = {{0, "QX, tones A\u2013D"}, {1, "alternate, tones A\u2013C"}};
    } else if (key == "decode_table") {
        list = {{0, "Table 1"}, {1, "Table 2"}};
    } else if (key.ends_with("_step_5khz") && key != "talk_around_tx_step_5khz") {
        list = {{1, "5 kHz"}, {0, "6.25 kHz"}};
    } else if (key.ends_with("_squelch_type")) {
        list = {{SQUELCH_NONE, "None"}, {SQUELCH_TONE, "Tone"}, {SQUELCH_DIGITAL, "Digital code"},
                {SQUELCH_DIGITAL_INVERTED, "Inverted digital code"}};
    }
    return list;
}

std::vector<std::string> changes_in_words(const PersonalityRecord& before, const PersonalityRecord& after) {
    PersonalityRecord a = before;
    PersonalityRecord b = after;
    const std::vector<PersonalityField> fields_a = personality_fields(a);
    const std::vector<PersonalityField> fields_b = personality_fields(b);
    std::vector<std::string> changes;
    for (std::size_t i = 0; i < fields_a.size(); ++i) {
        if (field_text(fields_a[i]) == field_text(fields_b[i])) continue;
        const PersonalityField& field = fields_a[i];
        const FieldLabel label = field_label(field);
        const std::string where = place_words(field.group) + lowered_first(label.label.empty() ? field.key : label.label);
        if (std::holds_alternative<std::span<std::uint8_t>>(field.place)) {
            changes.push_back(where + " change");
            continue;
        }
        changes.push_back(where + " " + value_words(fields_a, field) + " \u2192 " + value_words(fields_b, fields_b[i]) +
                          (label.unit.empty() ? "" : " " + label.unit));
    }
    return changes;
}
