// The text of one squelch-code cell of the report's channel table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct DigitalCodeRow {
    std::uint16_t radio_number;  // what a channel entry and the radio hold
    std::uint16_t code;          // decimal digits of the three-digit code (023 is 23)
    std::uint16_t inverted;      // the code printed for the inverted form
};

inline constexpr std::size_t DIGITAL_CODE_ROWS = 104;
extern const std::array<DigitalCodeRow, DIGITAL_CODE_ROWS> digital_code_table;

// The cell before the report's cut to five columns: " --", "023", "I047", "88.50".
std::string format_squelch_cell(std::uint16_t squelch_type, std::uint16_t value_word);
