#include "desk/personality_sheet.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "common/personality_fields.h"
#include "desk/personality_form.h"
#include "rules/digital_codes.h"
#include "rules/personality_check.h"
#include "tests/record_generator.h"
#include "tool/personality_toml.h"

using nlohmann::json;

namespace {

std::vector<std::string> names_placed(const json& sheet) {
    std::vector<std::string> names;
    for (const char* list : {"header", "text", "options", "advanced"})
        for (const json& name : sheet[list]) names.push_back(name);
    for (const char* table : {"grid", "tones"})
        for (const json& row : sheet[table]) {
            for (const json& name : row["cells"]) names.push_back(name);
            for (const json& name : row.value("values", json::array())) names.push_back(name);
        }
    return names;
}

// Another value of the field, as the sheet's control would send it.
std::string other_value(const json& field, const std::string& value) {
    const std::string kind = field["kind"];
    if (kind == "choice") {
        for (const json& choice : field["choices"])
            if (choice["value"] != value) return choice["value"];
    }
    if (kind == "flag" || kind == "number") return value == "0" ? "1" : "0";
    if (kind == "squelch") return value == "2" ? "1" : "2";
    if (kind == "squelch_value") return value == "885" ? "670" : "885";
    if (kind == "frequency") return value == "155.025" ? "155.05" : "155.025";
    if (kind == "tone") return value == "100.0" ? "131.8" : "100.0";
    if (kind == "text") return value == "\"SHEET\"" ? "\"FORM\"" : "\"SHEET\"";
    if (kind == "bytes") {
        std::string flipped = value;  // every hexadecimal digit of the quoted bytes to another
        for (std::size_t i = 1; i + 1 < flipped.size(); ++i) flipped[i] = flipped[i] == '0' ? 'F' : '0';
        return flipped;
    }
    ADD_FAILURE() << "a field of kind " << kind << " the sheet cannot change";
    return value;
}

unsigned find_digital_code_number(unsigned code) {
    for (const DigitalCodeRow& row : digital_code_table)
        if (row.code == code) return row.radio_number;
    ADD_FAILURE() << "no digital code " << code;
    return 0;
}

PersonalityBytes set_as_persedit_does(PersonalityRecord record, const std::string& name, const std::string& value) {
    std::string problem;
    EXPECT_TRUE(set_personality_field(record, name, value, problem)) << problem;
    return serialize_personality(record);
}

TEST(PersonalitySheet, EveryFieldOfTheFormHasOnePlaceInTheSheetWithItsWords) {
    RecordGenerator generator{std::mt19937(3901)};
    PersonalityRecord record = generator.record();
    const json form = form_of(record);
    const json sheet = sheet_of(record);
    const std::vector<std::string> placed = names_placed(sheet);
    const std::multiset<std::string> counted(placed.begin(), placed.end());
    for (const json& field : form) {
        const std::string name = field["name"];
        EXPECT_EQ(counted.count(name), 1u) << name;
        const json& described = sheet["fields"][name];
        EXPECT_FALSE(described["label"].get<std::string>().empty()) << name;
        EXPECT_EQ(described["label"].get<std::string>().find('_'), std::string::npos) << name << " is labelled by its key";
    }
    EXPECT_EQ(placed.size(), form.size());
    // The grid is the two channels side by side, the tone tables the two tables.
    for (const char* table : {"grid", "tones"})
        for (const json& row : sheet[table]) {
            const std::string first = row["cells"][0], second = row["cells"][1];
            EXPECT_EQ(first.substr(first.rfind('.')), second.substr(second.rfind('.')));
            EXPECT_NE(first, second);
        }
}

// The words of the text form and of a parser, which a description in the
// radio's words never holds.
constexpr const char* PARSER_WORDS[] = {"0 or 1", "0 = ", "1 = ", "step flag", "raster", "boolean", "true", "false",
                                        "integer", "string", "TOML", "parse", "reserved,", "rx ", "tx "};

TEST(PersonalitySheet, EveryFieldIsDescribedInTheRadiosWordsNeverByTheFilesKeysOrAParsers) {
    for (std::uint16_t band : {std::uint16_t{1}, std::uint16_t{3}, std::uint16_t{9}}) {
        RecordGenerator generator{std::mt19937(3904)};
        PersonalityRecord record = generator.record();
        record.band = band;
        const json sheet = sheet_of(record);
        // A key that is also a word of the sheet's labels ("band") is the radio's word too.
        std::string labels;
        for (const auto& [name, described] : sheet["fields"].items()) labels += described["label"].get<std::string>() + " ";
        for (char& c : labels) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::set<std::string> keys;
        for (const PersonalityField& field : personality_fields(record)) {
            if (labels.find(field.key + " ") == std::string::npos) keys.insert(field.key);
            if (!field.group.empty()) keys.insert(field.name());
        }
        for (const auto& [name, described] : sheet["fields"].items()) {
            const std::string about = described["about"];
            EXPECT_FALSE(about.empty()) << name;
            EXPECT_EQ(about.find('_'), std::string::npos) << name << ": " << about;
            for (const std::string& key : keys)
                EXPECT_EQ(about.find(key + " "), std::string::npos) << name << " names the key " << key << ": " << about;
            for (const char* word : PARSER_WORDS)
                EXPECT_EQ(about.find(word), std::string::npos) << name << " says \"" << word << "\": " << about;
        }
    }
}

TEST(PersonalitySheet, AFrequencyIsDescribedForTheFilesBandAndAToneAsTheCheckSaysIt) {
    PersonalityRecord record{};
    record.band = 1;
    json sheet = sheet_of(record);
    EXPECT_EQ(sheet["fields"]["channel.2.tx_freq_mhz"]["about"],
              "The radio takes 150.000 to 174.000 MHz on band 1, in steps of 5 or 6.25 kHz; 0 for none.");
    EXPECT_EQ(sheet["fields"]["channel.1.ste"]["about"], "Yes or No.");
    const std::string tone = sheet["fields"]["tone_table.1.tone_b_hz"]["about"];
    EXPECT_NE(tone.find("254.5 to 436 Hz and from 446.2 Hz"), std::string::npos) << tone;
    EXPECT_NE(tone.find("From 1606 Hz"), std::string::npos) << tone;
    EXPECT_NE(tone.find(TONE_WRAP_OUTCOME), std::string::npos) << tone;
    record.band = 3;
    sheet = sheet_of(record);
    EXPECT_EQ(sheet["fields"]["channel.1.rx_freq_mhz"]["about"],
              "The radio takes 440.000 to 470.000 MHz on band 3, in steps of 12.5 kHz; 0 for none. Needed when there "
              "is a transmit frequency.");
}

TEST(PersonalitySheet, TheSheetsValuesMakeTheSameBytesAndEachChangeTheBytesPerseditSetMakes) {
    RecordGenerator generator{std::mt19937(3902)};
    for (int round = 0; round < 40; ++round) {
        PersonalityRecord record = generator.record();
        const PersonalityBytes bytes = serialize_personality(record);
        const json form = form_of(record);
        const json sheet = sheet_of(record);

        // Every value the sheet holds, put into an empty record, gives the file back.
        json every = json::object();
        for (const json& field : form) every[field["name"].get<std::string>()] = field["value"];
        PersonalityRecord rebuilt{};
        ASSERT_EQ(apply_each_change(rebuilt, every), json::array());
        EXPECT_EQ(serialize_personality(rebuilt), bytes) << "round " << round;

        for (const json& field : form) {
            const std::string name = field["name"];
            const json& described = sheet["fields"][name];
            if (described["kind"] == "shown") continue;  // the radio's, not typed in the sheet
            const std::string value = other_value(described, field["value"]);
            PersonalityRecord changed = record;
            ASSERT_EQ(apply_each_change(changed, {{name, value}}), json::array()) << name << " = " << value;
            const PersonalityBytes after = serialize_personality(changed);
            EXPECT_NE(after, bytes) << name << " = " << value << " changed no byte";
            EXPECT_EQ(after, set_as_persedit_does(record, name, value)) << name << " = " << value;
        }
    }
}

// The sheet's channel operations, as the page makes them: each channel's
// settings, by their names, take those of the other channel or an empty one.
TEST(PersonalitySheet, CopySwapAndClearMoveEveryChannelSettingAndKeepTheReservedBytes) {
    RecordGenerator generator{std::mt19937(3903)};
    for (int round = 0; round < 20; ++round) {
        PersonalityRecord record = generator.record();
        for (std::uint8_t& b : record.channels[0].reserved_24) b = static_cast<std::uint8_t>(generator.pick(0, 255));
        const json sheet = sheet_of(record);
        json values = json::object();
        for (const json& field : form_of(record)) values[field["name"].get<std::string>()] = field["value"];
        const json& one = sheet["channels"][0];
        const json& two = sheet["channels"][1];
        ASSERT_EQ(one.size(), two.size());
        ASSERT_EQ(sheet["empty_channel"].size(), one.size());
        const auto applied = [&](const std::vector<std::pair<std::string, std::string>>& pairs) {
            PersonalityRecord changed = record;
            json changes = json::object();
            for (const auto& [name, value] : pairs) changes[name] = value;
            EXPECT_EQ(apply_each_change(changed, changes), json::array());
            return changed;
        };
        std::vector<std::pair<std::string, std::string>> copy, swap, clear;
        for (std::size_t i = 0; i < one.size(); ++i) {
            copy.push_back({two[i], values[one[i].get<std::string>()]});
            swap.push_back({two[i], values[one[i].get<std::string>()]});
            swap.push_back({one[i], values[two[i].get<std::string>()]});
            clear.push_back({one[i], sheet["empty_channel"][i]});
        }
        ChannelEntry expected = record.channels[0];
        expected.reserved_24 = record.channels[1].reserved_24;
        expected.reserved_74 = record.channels[1].reserved_74;
        const auto same = [](const ChannelEntry& a, const ChannelEntry& b) {
            PersonalityRecord x{}, y{};
            x.channels[0] = a;
            y.channels[0] = b;
            return serialize_personality(x) == serialize_personality(y);
        };
        const PersonalityRecord copied = applied(copy);
        EXPECT_TRUE(same(copied.channels[1], expected)) << "round " << round;
        EXPECT_TRUE(same(copied.channels[0], record.channels[0]));
        const PersonalityRecord swapped = applied(swap);
        EXPECT_TRUE(same(swapped.channels[1], expected));
        ChannelEntry back = record.channels[1];
        back.reserved_24 = record.channels[0].reserved_24;
        back.reserved_74 = record.channels[0].reserved_74;
        EXPECT_TRUE(same(swapped.channels[0], back));
        ChannelEntry empty{};
        empty.reserved_24 = record.channels[0].reserved_24;
        empty.reserved_74 = record.channels[0].reserved_74;
        EXPECT_TRUE(same(applied(clear).channels[0], empty));
    }
}

TEST(PersonalitySheet, TheSquelchPickerOffersTheStandardTonesAndEveryCodeBothWays) {
    PersonalityRecord record{};
    const json choices = sheet_of(record)["squelch_choices"];
    std::map<std::string, json> by_label;
    for (const json& choice : choices) by_label[choice["label"]] = choice;
    const struct {
        const char* label;
        std::uint16_t type;
        unsigned value;
    } expected[] = {
        {"None", SQUELCH_NONE, 0},
        {"Tone 67.0 Hz", SQUELCH_TONE, 670},
        {"Tone 88.5 Hz", SQUELCH_TONE, 885},
        {"Tone 254.1 Hz", SQUELCH_TONE, 2541},
        {"D023N", SQUELCH_DIGITAL, find_digital_code_number(23)},
        {"D754N", SQUELCH_DIGITAL, find_digital_code_number(754)},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(by_label.count(e.label)) << e.label;
        EXPECT_EQ(by_label[e.label]["type"], std::to_string(e.type)) << e.label;
        EXPECT_EQ(by_label[e.label]["value"], std::to_string(e.value)) << e.label;
    }
    // Inverted: the code's own number with the inverted type, labelled as the report prints it too.
    const DigitalCodeRow& first = digital_code_table[0];
    char label[48];
    std::snprintf(label, sizeof label, "D%03uI (report: I%03u)", unsigned(first.code), unsigned(first.inverted));
    ASSERT_TRUE(by_label.count(label)) << label;
    EXPECT_EQ(by_label[label]["type"], std::to_string(SQUELCH_DIGITAL_INVERTED));
    EXPECT_EQ(by_label[label]["value"], std::to_string(first.radio_number));
    EXPECT_EQ(choices.size(), 1 + 50 + 2 * DIGITAL_CODE_ROWS);
}

}  // namespace
