/*
 * Holds check_personality to its exact wording and to its silence. The example records must give
 * no problem, and a default record with one thing wrong must give exactly one, under the expected
 * name. The table therefore also relies on the default record being free of problems, and a new
 * check that objects to a default value would fail every case in it.
 */
#include "persedit/personality_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "examples/example_records.h"

namespace {

// Adds a failure for each problem instead of asserting on an empty list, so one run shows them all
// with their file names.
TEST(PersonalityCheck, TheExamplesAreClean) {
    for (const ExampleRecord& e : example_records()) {
        for (const FieldProblem& p : check_personality(e.record)) ADD_FAILURE() << e.file_name << ": " << p.name << ": " << p.problem;
    }
}

TEST(PersonalityCheck, EachKindOfProblemNamesItsField) {
    const struct {
        const char* what;
        // A change may need more than one assignment to leave a single problem. The raster case
        // also sets an RX frequency, because TX without RX would break the pair rule, and the
        // frequency cases set the band that their limits and raster depend on.
        std::function<void(PersonalityRecord&)> change;
        const char* name;
        // Compared in full, with numbers as the messages round them: 155.0125 MHz, which is
        // 31002.5 steps of 5 kHz, appears as 155.012. For the tones, 200 Hz gives 568 ticks, or
        // 376 after the offset of 192, and 1700 Hz fails only as tone B, where 0.16 * 1700 - 1 is
        // 271.
        const char* problem;
    } cases[] = {
        {"flag", [](PersonalityRecord& r) { r.audio_alert_beep = 2; }, "options.audio_alert_beep", "2 is no flag (0 or 1)"},
        {"band", [](PersonalityRecord& r) { r.band = 5; }, "band", "5 is no band (0 to 4)"},
        {"timer", [](PersonalityRecord& r) { r.carrier_control_timer = 16; }, "options.carrier_control_timer",
         "16 is no timer value (0 to 15)"},
        {"outside the band", [](PersonalityRecord& r) { r.band = 3; r.channels[0].rx_freq_mhz = 470.0125; },
         "channel.1.rx_freq_mhz", "470.012 MHz is outside band 3 (440 to 470 MHz)"},
        {"off the raster", [](PersonalityRecord& r) { r.band = 3; r.channels[1].tx_freq_mhz = 460.006; r.channels[1].rx_freq_mhz = 460.0; },
         "channel.2.tx_freq_mhz", "460.006 MHz is off the 12.5 kHz raster"},
        {"VHF step", [](PersonalityRecord& r) { r.band = 1; r.channels[0].rx_freq_mhz = 155.0125; r.channels[0].rx_step_5khz = 1; },
         "channel.1.rx_freq_mhz", "155.012 MHz is off the 5 kHz raster (the step flag chooses 5 or 6.25 kHz)"},
        {"squelch type", [](PersonalityRecord& r) { r.channels[0].tx_squelch_type = 4; }, "channel.1.tx_squelch_type",
         "4 is no squelch type (0 to 3)"},
        {"squelch width", [](PersonalityRecord& r) { r.channels[0].rx_squelch_type = 2; r.channels[0].rx_squelch_value = 0x1885; },
         "channel.1.rx_squelch_value", "6277 is wider than 12 bits (0 to 4095)"},
        {"digital code", [](PersonalityRecord& r) { r.channels[1].rx_squelch_type = 1; r.channels[1].rx_squelch_value = 20; },
         "channel.2.rx_squelch_value", "20 is no digital code number of the radio"},
        {"low tone", [](PersonalityRecord& r) { r.tone_tables[0][2] = 200.0; }, "tone_table.1.tone_c_hz",
         "200 Hz cannot be timed by the radio (254.5 to 436 and 446.2 to 21400 Hz)"},
        {"gap tone", [](PersonalityRecord& r) { r.tone_tables[1][0] = 440.0; }, "tone_table.2.tone_a_hz",
         "440 Hz cannot be timed by the radio (254.5 to 436 and 446.2 to 21400 Hz)"},
        {"high tone", [](PersonalityRecord& r) { r.tone_tables[1][3] = 22000.0; }, "tone_table.2.tone_d_hz",
         "22000 Hz cannot be timed by the radio (254.5 to 436 and 446.2 to 21400 Hz)"},
        {"tone B", [](PersonalityRecord& r) { r.tone_tables[1][1] = 1700.0; }, "tone_table.2.tone_b_hz",
         "1700 Hz cannot be timed by the radio (254.5 to 436 and 446.2 to 1606 Hz)"},
        {"text", [](PersonalityRecord& r) { std::memset(r.software_version.data(), '9', 5); }, "software_version",
         "fills all 5 bytes: no NUL ends it"},
        {"pair rule", [](PersonalityRecord& r) { r.band = 1; r.channels[1].tx_freq_mhz = 155.0; r.channels[1].rx_freq_mhz = 0.0; },
         "channel.2", "radioprog refuses it: Invalid TX/RX frequency pair. Please enter RX frequency."},
        {"talk-around rule", [](PersonalityRecord& r) { r.channels[0].talk_around = 1; r.channels[0].decode_grp = 1; },
         "channel.1", "radioprog refuses it: TYPE 47 is enabled on channel with attempted talk around."},
    };
    for (const auto& c : cases) {
        PersonalityRecord r;
        c.change(r);
        const std::vector<FieldProblem> found = check_personality(r);
        // Has to be an ASSERT: the lines below read found[0], which an empty list does not have.
        ASSERT_EQ(found.size(), 1u) << c.what << ": " << (found.empty() ? "" : found[0].name + ": " + found[0].problem);
        EXPECT_EQ(found[0].name, c.name) << c.what;
        EXPECT_EQ(found[0].problem, c.problem) << c.what;
    }
}

TEST(PersonalityCheck, ToneDOfAnAlternateTableIsNotLookedAt) {
    PersonalityRecord r;
    // With the format set, three tones are checked and index 3, tone D, is passed over. 100 Hz
    // would otherwise be reported, as its 1137 ticks are far above the largest count of 446. The
    // format value 1 is itself a valid flag, so the list stays empty.
    r.tone_table_format[0] = 1;
    r.tone_tables[0][3] = 100.0;
    EXPECT_TRUE(check_personality(r).empty());
}

}  // namespace
