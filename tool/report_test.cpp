#include "tool/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "examples/example_records.h"

namespace {

std::string report_of(const PersonalityRecord& r, const std::string& name = "UNIT7.PER") {
    std::string out;
    print_report(out, r, name);
    return out;
}

// Each line of the worked example with its trailing spaces; lines are joined
// with LF and the report ends in a form feed, with no line break after it.
const char* const WORKED_EXAMPLE[] = {
    "Personality: UNIT7.PER      VHF 150 - 174",
    "",
    "Last programmed:     07/04/91     Radio Software Version: 12",
    "",
    "Radio Text",
    "   NORTH SITE",
    "",
    "Radio Options",
    "",
    "   Carrier Control Timer    :   120 sec",
    "   Audio Alert Beep         :   Yes",
    "   Standard Reference Osc.  :   Yes",
    "   Standard Prescaler       :   Yes",
    "",
    " ",
    "Type-47 Tone Table                ",
    "",
    "                Table 1          Table 2",
    "",
    "   QX Format      Yes               No",
    "",
    "   Tones A      1000.0            600.0",
    "   Tones B      1200.5            700.0",
    "   Tones C       288.5            800.0",
    "   Tones D         0.0",
    "",
    " ",
    "Channel Data",
    "",
    "       Tx         Rx      Tx     Rx     Chan Options      Type-47 Decode",
    "Ch  Frequency  Frequency  S.Q.   S.Q.   Ste T-A Bsy   Tbl Ind  Grp  Spr  Qck",
    " 1  151.62500  151.62500  100.0  023    Yes No  No     1  Yes  No   No      ",
    " 2  0.00000    155.00000   --    88.50  No  Yes No     2  No   No        No ",
    "",
    "",
    "  * * * End of Data * * *\f",
};

std::string joined(const char* const* lines, std::size_t count) {
    std::string text;
    // A break goes before each line but the first, so the text ends exactly where the last line
    // does.
    for (std::size_t i = 0; i < count; ++i) text += (i ? "\n" : "") + std::string(lines[i]);
    return text;
}

// Equality covers trailing spaces and line breaks too, so a column moved by one space fails here.
TEST(Report, WorkedExampleByteForByte) {
    EXPECT_EQ(report_of(unit7_record()), joined(WORKED_EXAMPLE, std::size(WORKED_EXAMPLE)));
}

TEST(Report, HeaderWithoutDateHasThreeEmptyLines) {
    PersonalityRecord r;
    const std::string out = report_of(r, "EMPTY.PER");
    // Four breaks make the three empty lines: two stand in for the date line, one closes the
    // header and one opens the text section.
    EXPECT_EQ(out.substr(0, out.find("Radio Text")), "Personality: EMPTY.PER      VHF 136 - 153\n\n\n\n");
    // Seven empty text lines: the heading is followed by one empty line.
    EXPECT_NE(out.find("\nRadio Text\n\nRadio Options\n"), std::string::npos);
}

TEST(Report, CarrierTimerAndBands) {
    // At 15 seconds a step, 255 gives 3825, more than a byte holds, so the product must be worked
    // out in a wider type.
    const std::pair<int, const char*> timers[] = {{0, "Disabled"}, {1, "15 sec"}, {15, "225 sec"}, {255, "3825 sec"}};
    for (auto [value, text] : timers) {
        PersonalityRecord r;
        r.carrier_control_timer = static_cast<std::uint8_t>(value);
        EXPECT_NE(report_of(r).find(std::string("Carrier Control Timer    :   ") + text + "\n"), std::string::npos);
    }
    EXPECT_EQ(band_name(4), "UHF 470 - 512");
    // 5 is the first code past the plan's last band, 4, and 65535 is the largest the type holds.
    EXPECT_EQ(band_name(5), "Unknown band 5");
    EXPECT_EQ(band_name(65535), "Unknown band 65535");
}

TEST(Report, ToneDLineFollowsBothFormats) {
    struct Case {
        std::uint8_t format1, format2;
        const char* d_line;
    };
    // A value missing from column 1 is replaced by spaces, one missing from column 2 by nothing,
    // so the row then ends early.
    const Case cases[] = {
        {0, 0, "\n   Tones D         4.0              8.0\n"},
        {0, 1, "\n   Tones D         4.0\n"},
        {1, 0, "\n   Tones D                          8.0\n"},
        {1, 1, "\n   Tones D\n"},
        {7, 0, "\n   Tones D                          8.0\n"},  // any nonzero byte is the alternate format
    };
    for (const Case& c : cases) {
        PersonalityRecord r;
        r.tone_table_format = {c.format1, c.format2};
        r.tone_tables[0][3] = 4.0;
        r.tone_tables[1][3] = 8.0;
        // The break that ends d_line matters: without it, the text with only 4.0 would also be
        // found in a row that shows both values.
        EXPECT_NE(report_of(r).find(c.d_line), std::string::npos) << int(c.format1) << "," << int(c.format2);
    }
}

TEST(Report, SprAndQckCellsFollowTheDecodedTable) {
    PersonalityRecord r;
    r.tone_table_format = {0, 1};
    // Both flags are set in both channels, so an empty cell can come only from the format of the
    // table that the channel decodes with.
    for (auto& c : r.channels) c.decode_spr = c.decode_qck = 1;
    r.channels[1].decode_table = 1;
    std::string out;
    print_channel_row(out, r, 1);
    print_channel_row(out, r, 2);
    EXPECT_EQ(out,
              "\n 1  0.00000    0.00000     --     --    No  No  No     1  No   No   Yes     "
              "\n 2  0.00000    0.00000     --     --    No  No  No     2  No   No        Yes");
}

// The text a file's NaNs and infinities print as, the same on every host: the
// sign of a NaN is kept.
TEST(Report, NaNsAndInfinitiesKeepTheirSignAndWidth) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PersonalityRecord r;
    // copysign sets the sign bit of a NaN, which no comparison with zero could show; decimal reads
    // it with signbit.
    r.tone_tables[0] = {std::copysign(nan, -1.0), nan, -inf, inf};
    // -0.0 is neither NaN nor infinite, so it goes through snprintf, which keeps the minus.
    r.tone_tables[1] = {inf, std::copysign(nan, -1.0), nan, -0.0};
    r.channels[0].tx_freq_mhz = std::copysign(nan, -1.0);
    r.channels[0].rx_freq_mhz = nan;
    r.channels[1].tx_freq_mhz = -inf;
    r.channels[1].rx_freq_mhz = inf;
    const std::string out = report_of(r);
    EXPECT_NE(out.find("\n   Tones A        -nan              inf"
                       "\n   Tones B         nan             -nan"
                       "\n   Tones C        -inf              nan"
                       "\n   Tones D         inf             -0.0\n"),
              std::string::npos)
        << out;
    // Frequencies are left-aligned in nine characters, unlike the tones, which are right-aligned
    // in seven.
    EXPECT_NE(out.find("\n 1  -nan       nan         --  "), std::string::npos) << out;
    EXPECT_NE(out.find("\n 2  -inf       inf         --  "), std::string::npos) << out;
}

// The C library's fixed-point text of a value, however long.
std::string fixed_point(double value, int decimals) {
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, value)), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return text;
}

// A file may hold any double: a huge one prints all its digits, as the
// report's format gives them, not a prefix of them.
TEST(Report, HugeAndTinyValuesPrintAllTheirDigits) {
    for (const double value : {1e300, -1e300, 1e-300, -2.1e143}) {
        PersonalityRecord r;
        r.tone_tables[0] = {value, value, value, value};
        r.tone_tables[1] = {value, value, value, value};
        for (auto& channel : r.channels) channel.tx_freq_mhz = channel.rx_freq_mhz = value;
        std::string tone = fixed_point(value, 1);  // in its 7 columns, on the right
        tone.insert(0, tone.size() < 7 ? 7 - tone.size() : 0, ' ');
        std::string frequency = fixed_point(value, 5);  // in its 9 columns, on the left
        frequency.append(frequency.size() < 9 ? 9 - frequency.size() : 0, ' ');
        const std::string out = report_of(r);
        for (const char* line : {"A", "B", "C", "D"})
            EXPECT_NE(out.find("\n   Tones " + std::string(line) + "     " + tone + "          " + tone + "\n"),
                      std::string::npos)
                << value << " tone " << line << ":\n" << out;
        for (const char* row : {"\n 1  ", "\n 2  "})
            EXPECT_NE(out.find(row + frequency + "  " + frequency + "   --  "), std::string::npos)
                << value << ":\n" << out;
    }
    EXPECT_EQ(fixed_point(-2.1e143, 5).size(), 1 + 144 + 6u);  // the sign, every digit, the point and five
}

TEST(Report, InvalidPersonalityLines) {
    std::string out;
    print_invalid_personality(out, "BAD.PER");
    EXPECT_EQ(out, "\n***  Invalid Personality  *** BAD.PER\n***  File is not a correct Personality  *** BAD.PER");
}

TEST(Report, TextFieldsWithoutTerminatorStayInsideTheirField) {
    PersonalityRecord r;
    // fill leaves no NUL in the array, so the length of the field, 15 for the date, must end the
    // text.
    r.last_programmed.fill('D');
    r.software_version.fill('V');
    for (auto& line : r.radio_text) line.fill('T');
    const std::string out = report_of(r);
    EXPECT_NE(out.find("Last programmed:     " + std::string(15, 'D') + "     Radio Software Version: VVVVV\n"),
              std::string::npos);
    EXPECT_NE(out.find("\n   " + std::string(45, 'T') + "\n"), std::string::npos);
}

}  // namespace
