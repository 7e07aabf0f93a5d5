// The question a front end may ask before a radio is written (the desk asks
// it; the command-line tools do not): the file by its name, the port by the
// name the technician knows it by, and what the write changes, field by
// field in the sheet's words (tool/field_words.h), between what the radio
// holds now and the image.
#pragma once

#include <string>
#include <vector>

#include "codec/radio_image.h"
#include "common/exit_status.h"
#include "tool/station.h"

// Each field the write changes, in words: "channel 2 receive 155.00000 → 156.00000 MHz".
std::vector<std::string> write_changes(const RadioImage& held, const RadioImage& to_write);

// "3 fields change:", "1 field changes:".
std::string changes_headline(std::size_t count);

// "3 fields change: channel 2 receive 155.00000 → 156.00000 MHz, ...", or
// "the radio already holds this personality".
std::string write_changes_line(const RadioImage& held, const RadioImage& to_write);

// "Write UNIT7.PER to the radio on /dev/serial/by-id/...?", or "... to the
// simulated radio (no real radio)?": the file by its name inside `folder`
// (its own name without one), the port by its stable name where it has one.
std::string write_question_text(Station& station, const std::string& name, const std::string& folder);

// Asks Write or Cancel (QuestionKind::write) before the first block, with
// what the radio holds now: `held`, or read from the radio here when it is
// null. Goes on when Write is answered; stops with declined, nothing
// written, on Cancel, or with the read's failure.
Step ask_before_writing(Station& station, const std::string& name, const RadioImage& to_write, const RadioImage* held,
                        const std::string& folder = {});
