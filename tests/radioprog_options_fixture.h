// radioprog's options against the simulated radio: a unit's personality file
// and another one in the radio before it is programmed.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "examples/example_records.h"
#include "link/transfer.h"
#include "rules/channel_rules.h"
#include "radioprog/programming_run.h"
#include "codec/decoder.h"
#include "tests/run_fixture.h"

class RadioprogOptions : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        path = dir.file("UNIT7.PER");
        EXPECT_EQ(save_personality_file(path, unit7_record()), 1);
        before = read_bytes(path);
        // The radio holds another personality before it is programmed.
        encode_radio_image(example_records()[1].record, line.radio.image);
        radio_before = line.radio.image;
    }
    // The record radioprog sends: rules applied, today's date stamped.
    static RadioImage image_sent_for(PersonalityRecord record) {
        EXPECT_EQ(apply_channel_rules(record), nullptr);
        std::strcpy(record.last_programmed.data(), fixed_date().c_str());
        RadioImage image{};
        encode_radio_image(record, image);
        return image;
    }
    bool nothing_touched() const {
        return !screen.started && line.opened_device == -1 && read_bytes(path) == before && line.radio.image == radio_before;
    }

    std::string path;
    std::vector<std::uint8_t> before;
    RadioImage radio_before{};
};
