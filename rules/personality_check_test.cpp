#include "rules/personality_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/personality_fields.h"
#include "examples/example_records.h"
#include "rules/radio_holds.h"

namespace {

TEST(PersonalityCheck, TheExamplesAreClean) {
    for (const ExampleRecord& e : example_records()) {
        // ADD_FAILURE records the failure and lets the loops go on, so one run lists the problems
        // of all the examples.
        for (const FieldProblem& p : check_personality(e.record)) ADD_FAILURE() << e.file_name << ": " << p.name << ": " << p.problem;
    }
}

TEST(PersonalityCheck, EachKindOfProblemNamesItsField) {
    const struct {
        const char* what;
        std::function<void(PersonalityRecord&)> change;
        const char* name;
        const char* problem;
    } cases[] = {
        {"flag", [](PersonalityRecord& r) { r.audio_alert_beep = 2; }, "options.audio_alert_beep", "2 is no flag (0 or 1)"},
        {"band", [](PersonalityRecord& r) { r.band = 5; }, "band",
         "radioprog refuses it: Band 5 is not a band of the radio. The radio has bands 0 to 4."},
        {"timer", [](PersonalityRecord& r) { r.carrier_control_timer = 16; }, "options.carrier_control_timer",
         "16 is no timer value (0 to 15)"},
        {"outside the band", [](PersonalityRecord& r) { r.band = 3; r.channels[0].rx_freq_mhz = 470.0125; },
         "channel.1.rx_freq_mhz", "470.0125 MHz is outside band 3 (440 to 470 MHz)"},
        {"off the raster", [](PersonalityRecord& r) { r.band = 3; r.channels[1].tx_freq_mhz = 460.006; r.channels[1].rx_freq_mhz = 460.0; },
         "channel.2.tx_freq_mhz",
         "radioprog refuses it: Channel 2 TX frequency 460.006 MHz is off the 12.5 kHz step of band 3. The radio would hold 460 MHz."},
        {"VHF step", [](PersonalityRecord& r) { r.band = 1; r.channels[0].rx_freq_mhz = 155.0125; r.channels[0].rx_step_5khz = 1; },
         "channel.1.rx_freq_mhz", "radioprog refuses it: Channel 1 RX frequency 155.0125 MHz is off the 5 kHz step of band 1. The radio would hold 155.01 MHz."},
        {"squelch type", [](PersonalityRecord& r) { r.channels[0].tx_squelch_type = 4; }, "channel.1.tx_squelch_type",
         "radioprog refuses it: Channel 1 TX squelch type 4 with value 0 is not one the radio holds. The radio would hold type 0 with value 0."},
        {"squelch width", [](PersonalityRecord& r) { r.channels[0].rx_squelch_type = 2; r.channels[0].rx_squelch_value = 0x1885; },
         "channel.1.rx_squelch_value", "radioprog refuses it: Channel 1 RX squelch type 2 with value 6277 is not one the radio holds. The radio would hold type 2 with value 2181."},
        {"digital code", [](PersonalityRecord& r) { r.channels[1].rx_squelch_type = 1; r.channels[1].rx_squelch_value = 20; },
         "channel.2.rx_squelch_value", "20 is no digital code number of the radio"},
        {"low tone", [](PersonalityRecord& r) { r.tone_tables[0][2] = 200.0; }, "tone_table.1.tone_c_hz",
         "radioprog refuses it: Tone table 1 tone C 200 Hz is not one the radio can time. The radio would hold 363.636474 Hz."},
        {"gap tone", [](PersonalityRecord& r) { r.tone_tables[1][0] = 440.0; }, "tone_table.2.tone_a_hz",
         "radioprog refuses it: Tone table 2 tone A 440 Hz is not one the radio can time. The radio would hold 44000.998 Hz."},
        {"high tone", [](PersonalityRecord& r) { r.tone_tables[1][3] = 22000.0; }, "tone_table.2.tone_d_hz",
         "22000 Hz wraps a timing byte of the radio (from 21400 Hz): radioprog writes the tone, which a read gives "
         "back, with the byte cut to 8 bits"},
        {"tone B", [](PersonalityRecord& r) { r.tone_tables[1][1] = 1700.0; }, "tone_table.2.tone_b_hz",
         "1700 Hz wraps a timing byte of the radio (from 1606 Hz): radioprog writes the tone, which a read gives "
         "back, with the byte cut to 8 bits"},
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
        ASSERT_EQ(found.size(), 1u) << c.what << ": " << (found.empty() ? "" : found[0].name + ": " + found[0].problem);
        EXPECT_EQ(found[0].name, c.name) << c.what;
        EXPECT_EQ(found[0].problem, c.problem) << c.what;
    }
}

// Off the raster, the check says the frequency as typed and what the radio
// would hold, and hands that value on for a one-click fix.
TEST(PersonalityCheck, AFrequencyOffItsStepIsSaidAsTypedWithWhatTheRadioWouldHold) {
    const struct {
        std::uint16_t band;
        double mhz;
        const char* problem;
        const char* fix;
    } cases[] = {
        {1, 155.0254, "155.0254 MHz is off the 6.25 kHz raster (the step flag chooses 5 or 6.25 kHz). "
                      "The radio would hold 155.02500 MHz.", "155.025"},
        {3, 460.0126, "460.0126 MHz is off the 12.5 kHz raster. The radio would hold 460.01250 MHz.", "460.0125"},
        {3, 460.006, "radioprog refuses it: Channel 1 RX frequency 460.006 MHz is off the 12.5 kHz step of band 3. "
                     "The radio would hold 460 MHz.", "460.0"},
        {1, 462.5625, "462.5625 MHz is outside band 1 (150 to 174 MHz)", ""},
    };
    for (const auto& c : cases) {
        PersonalityRecord r;
        r.band = c.band;
        r.channels[0].rx_freq_mhz = c.mhz;
        const std::vector<FieldProblem> found = check_personality(r);
        ASSERT_FALSE(found.empty()) << c.mhz;
        EXPECT_EQ(found[0].name, "channel.1.rx_freq_mhz");
        EXPECT_EQ(found[0].problem, c.problem);
        EXPECT_EQ(found[0].fix, c.fix) << c.mhz;
        if (!*c.fix) continue;
        r.channels[0].rx_freq_mhz = std::stod(c.fix);
        EXPECT_TRUE(check_personality(r).empty()) << c.fix;
    }
}

// A tone whose timing byte wraps is still timed by its tone record and read
// back as typed: radioprog writes it, the check warns, and the field's hint
// says both, from the same bound.
TEST(PersonalityCheck, ATonePastATimingByteIsWrittenWithAWarningAsItsHintSays) {
    for (const auto& [tone, wraps] : {std::pair{0, "21400"}, std::pair{1, "1606"}}) {
        PersonalityRecord r = unit7_record();
        r.tone_tables[0][tone] = 30000.0;
        const std::vector<FieldProblem> found = check_personality(r);
        ASSERT_EQ(found.size(), 1u) << tone;
        EXPECT_FALSE(is_refusal(found[0]));
        EXPECT_NE(found[0].problem.find(std::string("(from ") + wraps + " Hz): radioprog writes the tone"), std::string::npos)
            << found[0].problem;
        RecordRefusal refusal;
        EXPECT_FALSE(record_refused(r, refusal)) << refusal.reason;
        for (const PersonalityField& f : personality_fields(r)) {
            if (f.name() != found[0].name) continue;
            EXPECT_NE(f.comment.find(std::string("from ") + wraps + " Hz a timing byte wraps (written all the same, a warning)"),
                      std::string::npos)
                << f.comment;
        }
    }
}

TEST(PersonalityCheck, ToneDOfAnAlternateTableIsNotLookedAt) {
    PersonalityRecord r;
    // A nonzero format marks the table as alternate, so the tones looked at stop at C. Index 3 is
    // tone D, and its 100 Hz must pass without a refusal or a warning.
    r.tone_table_format[0] = 1;
    r.tone_tables[0][3] = 100.0;
    EXPECT_TRUE(check_personality(r).empty());
}

}  // namespace
