/*
 * Writes sixteen bytes of system randomness as text, the high half of each byte first: 0x3F
 * becomes "3f".
 */
#include "desk/system_random.h"

#include <array>


std::string random_token(std::string& reason) {
    std::array<std::uint8_t, 16> bytes{};
    if (!fill_with_system_random(bytes, reason)) return "";
    static const char DIGITS[] = "0123456789abcdef";
    std::string token;
    for (const std::uint8_t byte : bytes) {
        token += DIGITS[byte >> 4];
        token += DIGITS[byte & 0x0F];
    }
    return token;
}
