// The personality as the page's form: every field with its name, its unit
// and what the radio accepts, its value as the text form writes it; changes
// typed in the page put into a record the way persedit set puts them; and
// what persedit check and persedit diff say of the result.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "common/personality.h"

// [{"name", "group", "key", "comment", "value"}, ...] in the report's order.
nlohmann::json form_of(PersonalityRecord& record);

// Puts the changes {"channel.1.rx_freq_mhz": "155.025", ...}, each value in
// the text form, and answers those that cannot be put, [{"name",
// "problem"}]; the others are put.
nlohmann::json apply_each_change(PersonalityRecord& record, const nlohmann::json& changes);

// What persedit check finds: [{"name", "problem", "refused", "fix"}], refused
// when radioprog refuses the file for it; fix, when there is one, the value the
// radio would hold instead in the text form.
nlohmann::json problems_of(const PersonalityRecord& record);

// The fields that differ, as persedit diff lists them.
nlohmann::json differences_between(const PersonalityRecord& before, const PersonalityRecord& after);
