#include "tool/radio_compare.h"

#include <algorithm>
#include <vector>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "common/file_io.h"
#include "common/personality_fields.h"
#include "rules/radio_holds.h"
#include "tool/outcome_words.h"
#include "tool/personality_checks.h"
#include "tool/radio_reading.h"
#include "tool/run_files.h"

namespace {

// The file's record, and what a radio programmed from it holds.
Step record_as_programmed(const std::string& name, CompareRequest& request) {
    std::string reason;
    if (!load_run_personality(request.folder, name, request.as_written, PersonalityAccess::read, &reason))
        return Outcome{ExitStatus::file_failed, name + ": " + reason, {}, {}};
    PersonalityRecord record = request.as_written;
    if (RecordRefusal refused; record_refused(record, refused))
        return Outcome{ExitStatus::refused, name + ": radioprog would refuse it: " + refused.reason, {}, {}};
    RadioImage image{};
    encode_radio_image(record, image);
    decode_radio_image(image, request.as_programmed);
    return {};
}

// A field is the same when the file holds what a read of the radio gives
// (as a file radioread saved does), or when programming the file would put
// the same into the radio (the tones' arithmetic, the fields the radio does
// not hold); a difference shows the file's own value beside the radio's.
std::vector<FieldDifference> fields_that_differ(const CompareRequest& file, const PersonalityRecord& held) {
    const std::vector<FieldDifference> as_programmed = differing_fields(file.as_programmed, held);
    std::vector<FieldDifference> differences;
    for (const FieldDifference& d : differing_fields(file.as_written, held))
        if (std::any_of(as_programmed.begin(), as_programmed.end(), [&](const auto& p) { return p.name == d.name; }))
            differences.push_back(d);
    return differences;
}

}  // namespace

Step load_file_to_compare(const std::string& name, CompareRequest& request) {
    request.name = name;
    if (!file_exists(name)) return Outcome{ExitStatus::no_file, missing_file_outcome(name), {}, {}};
    if (auto stop = check_personality_file(name, nullptr, request.folder)) return stop;
    return record_as_programmed(name, request);
}

Outcome compare_radio_with_file(Station& station, const CompareRequest& request) {
    station.activity.work = StationWork::reading;
    RadioReading reading;
    if (auto stop = read_personality_from_radio(station, reading)) return stop.outcome();
    const std::string& name = request.name;
    const std::string device = station_device(station);
    // A damaged reading compares as nonsense: said as the read says it.
    if (const std::string failure = say_failed_checksum(*station.screen, reading.image); !failure.empty())
        return {ExitStatus::checksum_failed,
                name + ": the radio on " + device + " was read, but " + failure + "; nothing was compared", failure, {}};
    PersonalityRecord held;
    decode_radio_image(reading.image, held);
    const std::vector<FieldDifference> differences = fields_that_differ(request, held);
    if (differences.empty())
        return {ExitStatus::done, name + ": the radio on " + device + " holds what the file gives", {}, {}};
    Outcome outcome{ExitStatus::verify_failed,
                    name + ": the radio on " + device + " differs in " + std::to_string(differences.size()) +
                        (differences.size() == 1 ? " field" : " fields"),
                    "the radio differs from the file", {}};
    for (const FieldDifference& d : differences) outcome.report += d.name + ": file " + d.first + ", radio " + d.second + "\n";
    return outcome;
}
