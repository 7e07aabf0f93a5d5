#include "tool/channel_csv.h"

#include <gtest/gtest.h>

#include "examples/example_records.h"
#include "rules/radio_holds.h"

namespace {

const std::string HEADER =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,"
    "TStep,Skip,Power,Comment";

std::string lines(std::initializer_list<std::string> rows, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& row : rows) text += row + end;
    return text;
}

// The record's channels without what the CSV carries: what an import has to fill.
PersonalityRecord without_csv_fields(PersonalityRecord r) {
    for (ChannelEntry& c : r.channels) {
        c.rx_freq_mhz = c.tx_freq_mhz = 0.0;
        c.rx_squelch_type = c.tx_squelch_type = SQUELCH_NONE;
        c.rx_squelch_value = c.tx_squelch_value = 0;
    }
    return r;
}

TEST(ChannelCsv, TheExamplesExportAsTheCloningToolsWriteThem) {
    std::string csv, problem;
    ASSERT_TRUE(channels_csv(unit7_record(), csv, problem)) << problem;
    EXPECT_EQ(csv, lines({HEADER,
                          "1,,151.625000,,0.000000,Cross,100.0,88.5,023,NN,023,Tone->DTCS,FM,6.25,,,",
                          "2,,155.000000,off,0.000000,Cross,88.5,88.5,023,NN,023,->Tone,FM,6.25,,,"}));
    ASSERT_TRUE(channels_csv(example_records()[1].record, csv, problem)) << problem;
    EXPECT_EQ(csv, lines({HEADER,
                          "1,,460.012500,+,5.000000,Cross,88.5,88.5,122,RN,225,DTCS->DTCS,FM,12.50,,,",
                          "2,,462.550000,,0.000000,TSQL,131.8,131.8,023,NN,023,Tone->Tone,FM,12.50,,,"}));
}

TEST(ChannelCsv, ExportThenImportGivesBackTheSameBytes) {
    for (const ExampleRecord& e : example_records()) {
        std::string csv, problem;
        ASSERT_TRUE(channels_csv(e.record, csv, problem)) << e.file_name << ": " << problem;
        // Over the file itself, and over one whose channels hold nothing the CSV carries.
        for (PersonalityRecord base : {e.record, without_csv_fields(e.record)}) {
            ASSERT_TRUE(read_channels_csv(csv, "ex.csv", ChannelRows{}, base, problem)) << e.file_name << ": " << problem;
            EXPECT_EQ(serialize_personality(base), serialize_personality(e.record)) << e.file_name;
        }
    }
}

TEST(ChannelCsv, FilesAsTheToolsWriteThemAreRead) {
    const std::string dstar_header = HEADER + ",URCALL,RPT1CALL,RPT2CALL,DVCODE";
    const struct Case {
        const char* what;
        std::string csv;
        ChannelRows rows;
        ChannelEntry one, two;  // the frequencies and squelch expected
    } cases[] = {
        {"a byte order mark, quoted header, comments, CRLF and columns it does not use",
         "\xEF\xBB\xBF# from the cloning tool\r\n\"Location\",\"Name\",\"Frequency\",\"Duplex\",\"Offset\",\"Tone\","
         "\"rToneFreq\",\"cToneFreq\",\"DtcsCode\",\"DtcsPolarity\",\"RxDtcsCode\",\"CrossMode\",\"Mode\",\"TStep\","
         "\"Skip\",\"Power\",\"Comment\",\"URCALL\",\"RPT1CALL\",\"RPT2CALL\",\"DVCODE\"\r\n"
         "# repeater first\r\n" +
             lines({"1,\"RPT, NORTH\",152.000000,+,0.600000,Tone,103.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,"
                    "\"says \"\"hi\"\"\",,,,",
                    "2,SIMPLEX,151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,Low,,,,,"}),
         ChannelRows{},
         {.tx_freq_mhz = 152.6, .rx_freq_mhz = 152.0, .tx_squelch_value = 1035, .tx_squelch_type = SQUELCH_TONE},
         {.tx_freq_mhz = 151.625, .rx_freq_mhz = 151.625}},
        {"a split row and a DTCS row with a polarity each way, LF line ends",
         lines({HEADER, "1,,151.625000,split,165.500000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,",
                "2,,155.000000,-,1.000000,DTCS,88.5,88.5,023,NR,754,Tone->Tone,FM,5.00,,,"},
               "\n"),
         ChannelRows{},
         {.tx_freq_mhz = 165.5, .rx_freq_mhz = 151.625},
         {.tx_freq_mhz = 154.0, .rx_freq_mhz = 155.0, .tx_squelch_value = 19, .rx_squelch_value = 19,
          .tx_squelch_type = SQUELCH_DIGITAL, .rx_squelch_type = SQUELCH_DIGITAL_INVERTED}},
        {"Cross rows, rows chosen, columns in another order and some missing",
         lines({"Frequency,Tone,CrossMode,RxDtcsCode,DtcsPolarity,cToneFreq,rToneFreq,DtcsCode,Location",
                "150.000000,Cross,DTCS->Tone,023,RN,67.0,88.5,114,7", "174.000000,Cross,Tone->DTCS,754,NR,88.5,250.3,023,9",
                "160.000000,,,,,,,,1"}),
         ChannelRows{{9u, 7u}},
         {.tx_freq_mhz = 174.0, .rx_freq_mhz = 174.0, .tx_squelch_value = 2503, .rx_squelch_value = 62,
          .tx_squelch_type = SQUELCH_TONE, .rx_squelch_type = SQUELCH_DIGITAL_INVERTED},
         {.tx_freq_mhz = 150.0, .rx_freq_mhz = 150.0, .tx_squelch_value = 76, .rx_squelch_value = 670,
          .tx_squelch_type = SQUELCH_DIGITAL_INVERTED, .rx_squelch_type = SQUELCH_TONE}},
    };
    for (const Case& c : cases) {
        PersonalityRecord r = unit7_record();
        std::string problem;
        ASSERT_TRUE(read_channels_csv(c.csv, "in.csv", c.rows, r, problem)) << c.what << ": " << problem;
        const ChannelEntry* expected[] = {&c.one, &c.two};
        for (std::size_t i = 0; i < CHANNEL_COUNT; ++i) {
            const ChannelEntry& got = r.channels[i];
            EXPECT_EQ(got.rx_freq_mhz, expected[i]->rx_freq_mhz) << c.what << ", channel " << i + 1;
            EXPECT_EQ(got.tx_freq_mhz, expected[i]->tx_freq_mhz) << c.what << ", channel " << i + 1;
            EXPECT_EQ(got.tx_squelch_type, expected[i]->tx_squelch_type) << c.what << ", channel " << i + 1;
            EXPECT_EQ(got.tx_squelch_value, expected[i]->tx_squelch_value) << c.what << ", channel " << i + 1;
            EXPECT_EQ(got.rx_squelch_type, expected[i]->rx_squelch_type) << c.what << ", channel " << i + 1;
            EXPECT_EQ(got.rx_squelch_value, expected[i]->rx_squelch_value) << c.what << ", channel " << i + 1;
        }
        // What the CSV cannot carry stays the file's, and the radio holds the rest.
        PersonalityRecord others = r;
        others.channels = unit7_record().channels;
        EXPECT_EQ(serialize_personality(without_csv_fields(others)), serialize_personality(without_csv_fields(unit7_record())))
            << c.what;
        PersonalityRecord written = r;
        RecordRefusal refusal;
        EXPECT_FALSE(record_refused(written, refusal)) << c.what << ": " << refusal.reason;
    }
}

TEST(ChannelCsv, TheStepFlagFollowsTheFrequencyAndAMissingToneColumnKeepsTheSquelch) {
    PersonalityRecord r = unit7_record();  // 6.25 kHz steps
    std::string problem;
    ASSERT_TRUE(read_channels_csv("Location,Frequency\n1,151.630000\n2,155.025000\n", "in.csv", ChannelRows{}, r, problem))
        << problem;
    EXPECT_EQ(r.channels[0].rx_step_5khz, 1);  // 151.63 is on the 5 kHz step alone
    EXPECT_EQ(r.channels[0].tx_step_5khz, 1);
    EXPECT_EQ(r.channels[1].rx_step_5khz, 0);  // 155.025 is on both: the file's step stays
    EXPECT_EQ(r.channels[0].rx_squelch_type, SQUELCH_DIGITAL);
    EXPECT_EQ(r.channels[0].tx_squelch_value, 1000);
}

TEST(ChannelCsv, WhatTheRadioCannotHoldIsRefusedWithRowAndColumnAndNothingChanges) {
    const std::string ok1 = "1,,151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,";
    const std::string ok2 = "2,,155.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,";
    const struct {
        std::string csv;
        const char* said;
    } cases[] = {
        {lines({HEADER, ok1, "2,,\"155,025000\",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,"}),
         "in.csv:3: Location 2, Frequency: \"155,025000\" is not a frequency in MHz, such as 155.025"},
        {lines({HEADER, ok1, "2,,155,025000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,"}),
         "in.csv:3: 18 cells, but the header names 17 columns (a decimal comma, or a comma outside quotes?)"},
        {lines({HEADER, "1,,151.625000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,,", ok2}),
         "in.csv:2: Location 1, Mode: \"AM\" is no mode of the radio: it has FM only"},
        {lines({HEADER, "1,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,", ok2}),
         "in.csv:2: Location 1, Frequency: receive frequency 146.520000 MHz is outside band 1 (150 to 174 MHz)"},
        {lines({HEADER, ok1, "2,,155.000000,+,0.002000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,"}),
         "in.csv:3: Location 2, Offset: transmit frequency 155.002000 MHz is off the 5 and 6.25 kHz steps of band 1"},
        {lines({HEADER, ok1, "2,,155.000000,,0.000000,Tone,1000.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,,"}),
         "in.csv:3: Location 2, rToneFreq: 1000.0 Hz is no tone the radio times (0.1 to 409.5 Hz, in tenths)"},
        {lines({HEADER, ok1, "2,,155.000000,,0.000000,TSQL,88.5,88.55,023,NN,023,Tone->Tone,FM,5.00,,,"}),
         "in.csv:3: Location 2, cToneFreq: \"88.55\" is not a tone in Hz, such as 88.5"},
        {lines({HEADER, ok1, "2,,155.000000,,0.000000,DTCS,88.5,88.5,017,NN,023,Tone->Tone,FM,5.00,,,"}),
         "in.csv:3: Location 2, DtcsCode: \"017\" is no digital code of the radio (three digits, such as 023)"},
        {lines({HEADER, ok1, "2,,155.000000,,0.000000,Cross,88.5,88.5,023,NN,023,Tone->DV,FM,5.00,,,"}),
         "in.csv:3: Location 2, CrossMode: \"Tone->DV\" is no pair of squelch codes the radio has"},
        {lines({HEADER, ok1, "2,,155.000000,,0.000000,DTCS,88.5,88.5,023,NX,023,Tone->Tone,FM,5.00,,,"}),
         "in.csv:3: Location 2, DtcsPolarity: \"NX\" is none of NN, NR, RN and RR"},
        {lines({"Location,Frequency,Duplex", "1,151.625000,+", "2,155.000000,"}),
         "in.csv:2: Location 1, Offset: no such column, and its Duplex needs it"},
        {lines({HEADER, ok1}), "in.csv: no row has Location 2"},
        {lines({HEADER, ok1, ok1, ok2}), "in.csv:3: a second row with Location 1 (the first at line 2)"},
        {lines({"Location,Frequency,frequency", "1,151.625,151.625"}), "in.csv:1: the column frequency is there twice"},
        {lines({HEADER, ok1, "2,\"NORTH,155.000000"}), "in.csv:3: a quote opened here is never closed"},
        {"\xFF\xFEL\0o\0", "in.csv:1: saved as UTF-16: save it as CSV in UTF-8"},
    };
    for (const auto& c : cases) {
        PersonalityRecord r = unit7_record();
        std::string problem;
        EXPECT_FALSE(read_channels_csv(c.csv, "in.csv", ChannelRows{}, r, problem)) << c.said;
        EXPECT_EQ(problem.substr(0, std::string(c.said).size()), c.said);
        EXPECT_EQ(serialize_personality(r), serialize_personality(unit7_record())) << c.said;
    }
}

TEST(ChannelCsv, AChannelTheCsvCannotSayIsNotExported) {
    PersonalityRecord r = unit7_record();
    r.channels[1].rx_squelch_type = SQUELCH_DIGITAL;
    r.channels[1].rx_squelch_value = 20;
    std::string csv, problem;
    EXPECT_FALSE(channels_csv(r, csv, problem));
    EXPECT_EQ(problem, "channel 2 receive squelch: 20 is no digital code number of the radio");
    EXPECT_TRUE(csv.empty());
}

TEST(ChannelCsv, RowsAreChosenAsLocationPairs) {
    const struct {
        const char* text;
        bool read;
        std::optional<unsigned> one, two;
    } cases[] = {{"5,7", true, 5u, 7u}, {"5,", true, 5u, {}}, {",7", true, {}, 7u}, {",", false, {}, {}},
                 {"5", false, {}, {}},  {"5,7,9", false, {}, {}}, {"a,2", false, {}, {}}, {"1.5,2", false, {}, {}}};
    for (const auto& c : cases) {
        ChannelRows rows;
        EXPECT_EQ(parse_channel_rows(c.text, rows), c.read) << c.text;
        if (!c.read) continue;
        EXPECT_EQ(rows.location[0], c.one) << c.text;
        EXPECT_EQ(rows.location[1], c.two) << c.text;
    }
}

}  // namespace
