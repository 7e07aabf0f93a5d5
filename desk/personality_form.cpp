#include "desk/personality_form.h"

#include "common/personality_fields.h"
#include "rules/personality_check.h"
#include "tool/personality_toml.h"

using nlohmann::json;

json form_of(PersonalityRecord& record) {
    json fields = json::array();
    for (const PersonalityField& field : personality_fields(record))
        fields.push_back({{"name", field.name()},
                          {"group", field.group},
                          {"key", field.key},
                          {"comment", field.comment},
                          {"value", field_text(field)}});
    return fields;
}

// A refused change does not undo the others: when the answer is not empty, the record holds only
// part of what was asked.
json apply_each_change(PersonalityRecord& record, const json& changes) {
    json invalid = json::array();
    for (const auto& [name, value] : changes.items()) {
        // Stays as it is when the value is no string, such as the number 155.025 instead of
        // "155.025", because the setter is then not called.
        std::string problem = "the value must be a string, as the text form writes it";
        if (value.is_string() && set_personality_field(record, name, value.get<std::string>(), problem)) continue;
        // Said beside the field, which names it already.
        if (problem.starts_with(name + ": ")) problem.erase(0, name.size() + 2);
        invalid.push_back({{"name", name}, {"problem", problem}});
    }
    return invalid;
}

json problems_of(const PersonalityRecord& record) {
    json problems = json::array();
    for (const FieldProblem& p : check_personality(record)) {
        json problem = {{"name", p.name}, {"problem", p.problem}, {"refused", is_refusal(p)}};
        if (!p.fix.empty()) problem["fix"] = p.fix;  // the value the page may offer to put in
        problems.push_back(problem);
    }
    return problems;
}

json differences_between(const PersonalityRecord& before, const PersonalityRecord& after) {
    json lines = json::array();
    for (const FieldDifference& d : differing_fields(before, after)) lines.push_back(difference_line(d));
    return lines;
}
