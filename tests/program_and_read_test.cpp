// A personality programmed by radioprog and read back by radioread from the
// same simulated radio: what the image carries comes back.
#include "common/exit_status.h"
#include "examples/example_records.h"
#include "radioprog/programming_run.h"
#include "radioread/reading_run.h"
#include "tests/run_fixture.h"

namespace {

using ProgramAndRead = RunTest;

// Takes each example record through a file, radioprog, the simulated radio, radioread and a second
// file, then compares the two files field by field. The radio image left in line by the first run
// is the only thing that carries the personality to the second.
TEST_F(ProgramAndRead, EveryExampleComesBack) {
    for (const ExampleRecord& example : example_records()) {
        // One fixture serves the whole loop, so radio and screen start anew for each example.
        // Assigning in place keeps their addresses, which env.port relies on, and drops keys the
        // previous example left unread.
        line = SimLine{};
        screen = RecordingScreen{};
        keys("yy");  // the hardware questions of the alternate-hardware example
        const std::string programmed = dir.file(example.file_name);
        const std::string read_back = dir.file("READ-" + example.file_name);
        ASSERT_EQ(save_personality_file(programmed, example.record), 1);
        ASSERT_EQ(run(run_radioprog, {programmed}), exit_code(ExitStatus::done)) << example.file_name;
        line.radio.state = SimState::asleep;
        ASSERT_EQ(run(run_radioread, {read_back}), exit_code(ExitStatus::done)) << example.file_name;

        PersonalityRecord sent, got;
        ASSERT_TRUE(load_personality_file(programmed, sent));
        ASSERT_TRUE(load_personality_file(read_back, got));
        SCOPED_TRACE(example.file_name);
        // The date is the one fixed_date gave radioprog, not the one in the example.
        EXPECT_STREQ(got.last_programmed.data(), "12/22/26");
        EXPECT_STREQ(got.software_version.data(), "12");
        EXPECT_EQ(got.band, sent.band);
        EXPECT_EQ(got.carrier_control_timer, sent.carrier_control_timer);
        for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
            // On bands 0 and 1 a receive frequency of zero is left out of the comparison; the
            // other fields of such a channel are still checked.
            const bool empty_vhf = sent.channels[i].rx_freq_mhz == 0.0 && sent.band <= 1;
            if (!empty_vhf) {
                EXPECT_EQ(got.channels[i].rx_freq_mhz, sent.channels[i].rx_freq_mhz) << i;
            }
            EXPECT_EQ(got.channels[i].tx_freq_mhz, sent.channels[i].tx_freq_mhz) << i;
            EXPECT_EQ(got.channels[i].rx_squelch_value, sent.channels[i].rx_squelch_value) << i;
            EXPECT_EQ(got.channels[i].tx_squelch_type, sent.channels[i].tx_squelch_type) << i;
            EXPECT_EQ(got.channels[i].talk_around, sent.channels[i].talk_around) << i;
        }
        for (std::size_t t = 0; t < TONE_TABLE_COUNT; ++t)
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(got.tone_tables[t][k], sent.tone_tables[t][k], sent.tone_tables[t][k] * 1e-5) << t << k;
    }
}

}  // namespace
