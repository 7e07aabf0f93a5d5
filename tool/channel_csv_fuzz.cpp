// Any bytes as a CSV of channels read over a personality: no crash and no
// leak; a refused file says why and leaves the record as it was, an accepted
// one gives channels the radio holds, which export and import again to the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/radio_holds.h"
#include "tool/channel_csv.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

// A VHF personality with Type 47 decoding and talk-around, which the CSV does not carry.
PersonalityRecord base_record() {
    PersonalityRecord r;
    r.band = 1;
    r.standard_ref_osc = 1;
    r.standard_prescaler = 1;
    r.tone_tables[0] = {1000.0, 1200.0, 0.0, 0.0};
    r.channels[0].decode_ind = 1;
    r.channels[1].talk_around = 1;
    r.channels[1].rx_step_5khz = 1;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PersonalityRecord base = base_record();
    PersonalityRecord record = base;
    std::string problem;
    ChannelRows rows;
    if (!read_channels_csv(text, "fuzz.csv", rows, record, problem)) {
        require(!problem.empty() && serialize_personality(record) == serialize_personality(base));
        return 0;
    }
    PersonalityRecord written = record;
    RecordRefusal refusal;
    require(!record_refused(written, refusal));
    std::string csv;
    require(channels_csv(record, csv, problem));
    PersonalityRecord again = record;
    require(read_channels_csv(csv, "again.csv", rows, again, problem));
    require(serialize_personality(again) == serialize_personality(record));
    return 0;
}
