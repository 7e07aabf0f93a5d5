// A personality as a TOML document a person can read and edit, and back:
// every field under its own name with a comment on its unit and what the
// radio accepts. Export then import gives back every byte of the record.
#pragma once

#include <string>
#include <string_view>

#include "common/personality.h"

// A text document longer than this is no personality.
inline constexpr std::size_t MAX_DOCUMENT_SIZE = 1 << 20;

// The commented TOML document of the record, under a first comment line.
std::string personality_toml(const PersonalityRecord& record, const std::string& heading);
// The same fields as a JSON document, for scripts.
std::string personality_json(const PersonalityRecord& record);

// Reads a TOML document over the record, which holds the values of the fields
// the document leaves out. False, with each problem on a line of its own
// ("SOURCE:LINE:COLUMN: what was wrong and what was expected"), when the
// document is no TOML, names a key the record has not, or gives a value of
// the wrong type or one the field cannot hold; the record is then unchanged.
// A document that is not UTF-8 is read in the system's ANSI code page where
// there is one (Windows), and notes gets a line that says so; elsewhere it is
// refused with the fix.
bool read_personality_toml(std::string_view text, const std::string& source, PersonalityRecord& record,
                           std::string& problems, std::string* notes = nullptr);

// One field, by its name in the document, from a value as written there (a
// text or bytes field also takes its value unquoted). False with the problem.
bool set_personality_field(PersonalityRecord& record, const std::string& name, const std::string& value,
                           std::string& problem);
