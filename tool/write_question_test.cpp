// The question before a write in the technician's words: the file by its
// name in the folder, the radio as it is named, and each change in the
// sheet's labels, units and choices.
#include "tool/write_question.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "codec/encoder.h"
#include "common/personality.h"
#include "common/utf8_path.h"
#include "examples/example_records.h"
#include "link/sim_port.h"
#include "tests/support/recording_screen.h"
#include "tool/field_words.h"

namespace {

TEST(WriteQuestion, EachChangeIsSaidInTheSheetsWords) {
    struct Case {
        const char* what;
        std::function<void(PersonalityRecord&)> change;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a frequency, in MHz to five places", [](PersonalityRecord& r) { r.channels[1].rx_freq_mhz = 156.0; },
         {"channel 2 receive 155.00000 \u2192 156.00000 MHz"}},
        {"a step, by its choice's words", [](PersonalityRecord& r) { r.channels[1].tx_step_5khz = 1; },
         {"channel 2 transmit step 6.25 kHz \u2192 5 kHz"}},
        {"a flag", [](PersonalityRecord& r) { r.channels[1].bsy = 1; }, {"channel 2 busy channel lockout no \u2192 yes"}},
        {"a tone of a tone table, in Hz",
         [](PersonalityRecord& r) { r.tone_tables[1][0] = 300.0; },
         {"tone table 2 tone A 600.0 \u2192 300.0 Hz"}},
        {"a squelch tone, its type and its value by the type",
         [](PersonalityRecord& r) {
             r.channels[1].tx_squelch_type = SQUELCH_TONE;
             r.channels[1].tx_squelch_value = 885;
         },
         {"channel 2 transmit squelch None \u2192 Tone", "channel 2 transmit squelch value 0 \u2192 88.5 Hz"}},
        {"an option of the radio", [](PersonalityRecord& r) { r.standard_prescaler = 0; },
         {"prescaler Standard \u2192 Modified"}},
        {"bytes no setting names, without their digits", [](PersonalityRecord& r) { r.reserved_198[0] ^= 1; },
         {"reserved bytes 198 to 381 change"}},
        {"nothing", [](PersonalityRecord&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PersonalityRecord after = unit7_record();
        c.change(after);
        EXPECT_EQ(changes_in_words(unit7_record(), after), c.said);
    }
}

TEST(WriteQuestion, TheLineCountsTheChangesOrSaysTheRadioHoldsThePersonality) {
    PersonalityRecord after = unit7_record();
    RadioImage held{};
    RadioImage same{};
    encode_radio_image(after, held);
    encode_radio_image(after, same);
    EXPECT_EQ(write_changes_line(held, same), "the radio already holds this personality");
    after.channels[1].rx_freq_mhz = 156.0;
    RadioImage one{};
    encode_radio_image(after, one);
    EXPECT_EQ(write_changes_line(held, one), "1 field changes: channel 2 receive 155.00000 \u2192 156.00000 MHz");
    after.channels[1].bsy = 1;
    RadioImage two{};
    encode_radio_image(after, two);
    EXPECT_EQ(write_changes(held, two).size(), 2u);
    EXPECT_EQ(write_changes_line(held, two).rfind(changes_headline(2) + " channel 2 receive", 0), 0u)
        << write_changes_line(held, two);
}

TEST(WriteQuestion, NamesTheFileInItsFolderAndTheRadioAsItIs) {
    SimLine line;
    line.device_path = "/dev/ttyUSB0";
    RecordingScreen recording;
    RunCleanups cleanups;
    Screen screen = screen_over(recording, cleanups);
    Station station = station_over("desk", sim_link(line), screen, cleanups);
    EXPECT_EQ(write_question_text(station, "/home/tech/Radios/UNIT7.PER", "/home/tech/Radios"),
              "Write UNIT7.PER to the radio on /dev/ttyUSB0?");
    // A file in a folder of its own, by the system's separator.
    EXPECT_EQ(write_question_text(station, "/home/tech/Radios/site/UNIT7.PER", "/home/tech/Radios"),
              "Write " + utf8_of_path(std::filesystem::path("site") / "UNIT7.PER") + " to the radio on /dev/ttyUSB0?");
    EXPECT_EQ(write_question_text(station, "/var/state/backup-20270103-062854-ttyUSB0.img", ""),
              "Write backup-20270103-062854-ttyUSB0.img to the radio on /dev/ttyUSB0?");
    station.simulated = true;
    EXPECT_EQ(write_question_text(station, "/home/tech/Radios/UNIT7.PER", "/home/tech/Radios"),
              "Write UNIT7.PER to the simulated radio (no real radio)?");
}

}  // namespace
