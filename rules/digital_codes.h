// The radio's digital squelch codes: the number a channel entry holds, the
// three-digit code it stands for and that code's inverted form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct DigitalCodeRow {
    std::uint16_t radio_number;  // what a channel entry and the radio hold
    std::uint16_t code;          // decimal digits of the three-digit code (023 is 23)
    std::uint16_t inverted;      // the code printed for the inverted form
};

inline constexpr std::size_t DIGITAL_CODE_ROWS = 104;
extern const std::array<DigitalCodeRow, DIGITAL_CODE_ROWS> digital_code_table;

// The first row with that radio number, or nullptr when the radio has none.
const DigitalCodeRow* find_digital_code(unsigned radio_number);
