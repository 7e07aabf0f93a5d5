// The radio's image bytes depend on 80-bit extended arithmetic: every step of
// the encoder and decoder formulas is done in Extended, with double constants
// converted exactly, and rounded to double or single only where a formula says.
#pragma once

#include <cstdint>
#include <limits>

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the image encoder needs long double with a 64-bit significand (x87 extended)");

// Truncation toward zero to 32 bits as the x87 does it: a value out of range,
// an infinity or a NaN gives the integer indefinite 0x80000000.
inline std::int32_t truncate_to_int32(Extended value) {
    if (!(value > -2147483649.0L && value < 2147483648.0L)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

inline std::uint8_t low_byte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

inline double round_to_double(Extended value) { return static_cast<double>(value); }
inline float round_to_single(Extended value) { return static_cast<float>(value); }
