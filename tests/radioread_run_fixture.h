// radioread's runs against the simulated radio, which holds an example
// personality.
#pragma once

#include "radioread/reading_run.h"
#include <cstring>
#include "codec/encoder.h"
#include "common/exit_status.h"
#include "common/file_io.h"
#include "examples/example_records.h"
#include "codec/decoder.h"
#include "tests/run_fixture.h"

// Starts each test with the second example encoded in the simulated radio, dated 11/30/26, which
// differs from the run's own fixed_date. Tests compare what radioread saved with what the decoder
// makes of the same image.
class Radioread : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        PersonalityRecord r = example_records()[1].record;
        std::strcpy(r.last_programmed.data(), "11/30/26");
        encode_radio_image(r, line.radio.image);
    }
    // Decodes the image as it is at the call, so changes a test made to it count.
    PersonalityRecord expected_record(const char* version) const {
        PersonalityRecord r;
        std::strcpy(r.software_version.data(), version);
        decode_radio_image(line.radio.image, r);
        return r;
    }
    PersonalityRecord saved(const std::string& path) const {
        PersonalityRecord r;
        EXPECT_TRUE(load_personality_file(path, r));
        return r;
    }
};
