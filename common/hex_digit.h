// The value of a hexadecimal digit in either case, for texts that must be exact.
#pragma once

// 0 to 15, or -1 for a character that is no hexadecimal digit.
inline int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
