// radioprog's runs against the simulated radio: the messages of its boxes
// and a personality file written in the run's folder.
#pragma once

#include "radioprog/programming_run.h"
#include "rules/channel_rules.h"
#include <cmath>
#include <cstring>
#include <functional>
#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "examples/example_records.h"
#include "tests/run_fixture.h"

// Gives tests of radioprog the box messages to compare with box_texts() and two helpers, one that
// saves a record and one that programs the saved file. A test usually passes the path from
// write_record to program, then looks at the screen and at the radio image in line.
inline const std::string HANDSHAKE = "Beginning radio handshake sequence.";
inline const std::string WRITING = "Writing radio personality.";
inline const std::string VERIFYING = "verifying the write.";
inline const std::string REF_QUESTION = "Is Alt. REF.OSC installed? Press 'Y' if yes or 'N' to abort";
inline const std::string PRESCALER_QUESTION = "Is Prescaler modified? Press 'Y' if yes or 'N' to abort.";

class Radioprog : public RunTest {
protected:
    std::string write_record(const PersonalityRecord& r, const std::string& name = "UNIT.PER") {
        const std::string path = dir.file(name);
        // EXPECT and not ASSERT: a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_EQ(save_personality_file(path, r), 1);
        return path;
    }
    int program(const std::string& path) { return run(run_radioprog, {path}); }
};
