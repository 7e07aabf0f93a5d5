/*
 * Checks the squelch cell as the report prints it, then the digital code table that the digital
 * cells are looked up in.
 */
#include "tool/squelch_cell.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/personality.h"
#include "rules/digital_codes.h"

namespace {

// What the report prints: the cell cut to five columns and padded to five.
std::string printed(std::uint16_t type, std::uint16_t value) {
    // The precision .5 cuts and the width -5 pads on the right, so "100.00" becomes "100.0" and
    // "0.00" gains one blank.
    char cell[16];
    std::snprintf(cell, sizeof cell, "%-5.5s", format_squelch_cell(type, value).c_str());
    return cell;
}

TEST(SquelchCell, EveryKindOfCell) {
    struct Case {
        std::uint16_t type, value;
        const char* cell;
    };
    // Digital numbers 0 and 1 have no row and print as 000, while types outside the four known
    // ones print question marks whatever their value.
    const Case cases[] = {
        {SQUELCH_NONE, 0, " --  "},
        {SQUELCH_NONE, 1234, " --  "},
        {SQUELCH_DIGITAL, 19, "023  "},
        {SQUELCH_DIGITAL, 10, "526  "},
        {SQUELCH_DIGITAL, 0, "000  "},
        {SQUELCH_DIGITAL, 1, "000  "},
        {SQUELCH_DIGITAL_INVERTED, 19, "I047 "},
        {SQUELCH_DIGITAL_INVERTED, 82, "I225 "},
        {SQUELCH_DIGITAL_INVERTED, 149, "I122 "},
        {SQUELCH_DIGITAL_INVERTED, 0, "I000 "},
        {SQUELCH_TONE, 670, "67.00"},
        {SQUELCH_TONE, 885, "88.50"},
        {SQUELCH_TONE, 1000, "100.0"},
        {SQUELCH_TONE, 2503, "250.3"},
        {SQUELCH_TONE, 0, "0.00 "},
        {SQUELCH_TONE, 4095, "409.5"},
        // Bits 12 to 15 carry nothing.
        {SQUELCH_TONE, 0xF000 | 885, "88.50"},
        {SQUELCH_DIGITAL, 0x1000 | 19, "023  "},
        {SQUELCH_DIGITAL_INVERTED, 0x8000 | 19, "I047 "},
        {4, 19, " ??  "},
        {0xFFFF, 19, " ??  "},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.type, c.value), c.cell) << c.type << "/" << c.value;
}

TEST(DigitalCodeTable, RadioNumbersAreUniqueAndInversionsMutual) {
    std::set<unsigned> radio_numbers;
    std::map<unsigned, unsigned> inverted_of;
    for (const DigitalCodeRow& row : digital_code_table) {
        radio_numbers.insert(row.radio_number);
        inverted_of[row.code] = row.inverted;
        EXPECT_GE(row.radio_number, 3);
        EXPECT_LE(row.radio_number, 243);
    }
    // A radio number used twice would collapse in the set and leave it smaller than the table.
    EXPECT_EQ(radio_numbers.size(), DIGITAL_CODE_ROWS);
    // Inverting twice must lead back to the same code. at() throws when an inverted code is not
    // itself a code of the table, which fails the test too.
    for (auto [code, inverted] : inverted_of) EXPECT_EQ(inverted_of.at(inverted), code) << code;
    // Rows 1 to 83 ascend by code, rows 84 to 104 form a second ascending run.
    for (std::size_t i = 1; i < DIGITAL_CODE_ROWS; ++i)
        if (i != 83) {
            // Index 83 is left out because it would compare row 83 with row 84, where the second
            // run starts over at a lower code.
            EXPECT_LT(digital_code_table[i - 1].code, digital_code_table[i].code) << i;
        }
}

}  // namespace
