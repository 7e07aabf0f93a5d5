#include "desk/personality_sheet.h"

#include <gtest/gtest.h>

#include <set>

#include "desk/personality_form.h"
#include "tests/record_generator.h"
#include "tool/personality_toml.h"

using nlohmann::json;

namespace {

std::vector<std::string> names_placed(const json& sheet) {
    std::vector<std::string> names;
    for (const char* list : {"header", "text", "options", "advanced"})
        for (const json& name : sheet[list]) names.push_back(name);
    for (const char* table : {"grid", "tones"})
        for (const json& row : sheet[table])
            for (const json& name : row["cells"]) names.push_back(name);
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

}  // namespace
