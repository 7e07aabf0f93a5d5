// Any bytes as a document: the import never crashes, and a refused document
// leaves the record as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persedit/personality_toml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PersonalityRecord record;
    record.band = 3;
    const PersonalityBytes before = serialize_personality(record);
    std::string problems;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!read_personality_toml(text, "fuzz.toml", record, problems)) {
        if (serialize_personality(record) != before || problems.empty()) std::abort();
        return 0;
    }
    // What was read is written again and read back to the same bytes.
    PersonalityRecord again;
    if (!read_personality_toml(personality_toml(record, "again"), "again.toml", again, problems)) std::abort();
    if (serialize_personality(again) != serialize_personality(record)) std::abort();
    return 0;
}
