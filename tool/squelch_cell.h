// The text of one squelch-code cell of the report's channel table.
#pragma once

#include <cstdint>
#include <string>

// The cell before the report's cut to five columns: " --", "023", "I047", "88.50".
std::string format_squelch_cell(std::uint16_t squelch_type, std::uint16_t value_word);
