// The words of the outcomes the radio operations share: a failed
// conversation, a write stopped part-way, a missing file, a count of radios.
#pragma once

#include <string>
#include <vector>

#include "link/link_events.h"

struct Station;

// The outcome of a conversation that failed with that link result: the
// device lost, a radio of another type, a failed verification, or no answer.
std::string radio_failure_outcome(Station& station, LinkResult link_result);
// The same without the device: "the radio did not answer".
std::string radio_failure_reason(Station& station, LinkResult link_result);

// What a write that stopped after its first block left: "stopped on
// /dev/ttyUSB0 with 3 of 8 blocks written: the radio now holds a partial
// personality; program it again before use", the cause in parentheses when given.
std::string partial_write_outcome(Station& station, const std::string& cause);

// What a run stopped from outside (a signal; the desk's end) left, with that
// cause ("signal: Interrupt"), from what its station was doing: the lines to
// say, in order, and the one that names what the radio at hand came to, for
// the log (empty between two radios of a series, and when nothing was under
// way).
struct StoppedRunWords {
    std::vector<std::string> lines;
    std::string radio_line;
};
StoppedRunWords words_of_a_stopped_run(Station& station, const std::string& cause);

// "NAME: does not exist", with the file of that name in another letter case
// when there is one ("; there is unit7.per").
std::string missing_file_outcome(const std::string& name);

// The outcome line of a run on the simulated radio: the line with "; no
// real radio was touched" after it, as the end of one sentence (the line's
// own full stop dropped); no line stays none.
std::string simulated_outcome_line(const std::string& line);

// "1 radio", "12 radios".
std::string count_of_radios(int n);
