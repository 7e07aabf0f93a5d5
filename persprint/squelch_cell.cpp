/*
 * Formats a squelch type and its value word as the short text of a report cell. Digital types look
 * the value up in a table that pairs the radio's number with a code and its inverted code; tones
 * are computed directly from the value.
 */
#include "persprint/squelch_cell.h"

#include <cstdio>

#include "common/personality.h"

// Each row is radio number, code, inverted code. The rows are not sorted by radio number (77 is
// followed by 48), so the lookup scans them. Keep DIGITAL_CODE_ROWS equal to the number of rows:
// too few initializers would leave rows of zeros at the end.
const std::array<DigitalCodeRow, DIGITAL_CODE_ROWS> digital_code_table = {{
    {19, 23, 47}, {21, 25, 244}, {22, 26, 464}, {25, 31, 627}, {26, 32, 51}, {35, 43, 445},
    {39, 47, 23}, {41, 51, 32}, {44, 54, 413}, {53, 65, 271}, {57, 71, 306}, {58, 72, 245},
    {59, 73, 506}, {60, 74, 174}, {76, 114, 712}, {77, 115, 152}, {48, 116, 754}, {85, 125, 365},
    {89, 131, 364}, {90, 132, 546}, {92, 134, 223}, {99, 143, 412}, {106, 152, 115}, {109, 155, 731},
    {110, 156, 265}, {114, 162, 503}, {117, 165, 251}, {122, 172, 36}, {98, 174, 74}, {93, 205, 263},
    {147, 223, 134}, {68, 226, 411}, {163, 243, 351}, {126, 244, 25}, {165, 245, 72}, {158, 251, 165},
    {151, 261, 732}, {139, 263, 205}, {121, 265, 156}, {185, 271, 65}, {103, 306, 71}, {201, 311, 664},
    {205, 315, 423}, {217, 331, 465}, {212, 343, 532}, {230, 346, 612}, {233, 351, 243}, {88, 364, 131},
    {71, 365, 125}, {143, 371, 734}, {79, 411, 226}, {87, 412, 143}, {91, 413, 54}, {156, 423, 315},
    {178, 431, 723}, {190, 432, 516}, {146, 445, 43}, {159, 464, 26}, {46, 465, 331}, {100, 466, 662},
    {111, 503, 162}, {148, 506, 73}, {55, 516, 432}, {113, 532, 343}, {207, 546, 132}, {199, 565, 703},
    {107, 606, 631}, {172, 612, 346}, {61, 624, 632}, {31, 627, 31}, {153, 631, 606}, {83, 632, 624},
    {115, 654, 743}, {243, 662, 466}, {228, 664, 311}, {104, 703, 565}, {94, 712, 114}, {157, 723, 431},
    {4, 731, 155}, {116, 732, 261}, {54, 734, 371}, {202, 743, 654}, {62, 754, 116}, {30, 36, 172},
    {43, 53, 452}, {82, 122, 225}, {101, 145, 274}, {138, 212, 356}, {149, 225, 122}, {166, 246, 523},
    {170, 252, 462}, {173, 255, 446}, {182, 266, 454}, {188, 274, 145}, {213, 325, 526}, {218, 332, 455},
    {238, 356, 212}, {3, 446, 255}, {5, 452, 53}, {6, 454, 266}, {7, 455, 332}, {8, 462, 252},
    {9, 523, 246}, {10, 526, 325},
}};

namespace {

// The first row with that radio number; a number without a row gives code 0.
const DigitalCodeRow* find_digital_code(unsigned radio_number) {
    for (const DigitalCodeRow& row : digital_code_table)
        if (row.radio_number == radio_number) return &row;
    return nullptr;
}

// Pads with zeros to three digits: 23 becomes "023", or "I023" with the prefix.
std::string three_digits(const char* prefix, unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%03u", prefix, code);
    return text;
}

}  // namespace

std::string format_squelch_cell(std::uint16_t squelch_type, std::uint16_t value_word) {
    // Only the lower 12 bits are the value: 0x1013 gives 0x013 = 19, which as a digital code
    // prints "023" and inverted "I047".
    const unsigned value = value_word & 0x0FFFu;
    const DigitalCodeRow* row = nullptr;
    switch (squelch_type) {
        case SQUELCH_NONE:
            return " --";
        case SQUELCH_DIGITAL:
            row = find_digital_code(value);
            return three_digits("", row ? row->code : 0u);
        case SQUELCH_DIGITAL_INVERTED:
            row = find_digital_code(value);
            return three_digits("I", row ? row->inverted : 0u);
        case SQUELCH_TONE: {
            char text[16];
            // The value counts tenths, so 885 prints as "88.50". The largest, 4095, gives "409.50"
            // and fits the buffer.
            std::snprintf(text, sizeof text, "%.2f", value / 10.0);
            return text;
        }
        default:
            // A type no tool stores: say so rather than guess at a code.
            return " ??";
    }
}
