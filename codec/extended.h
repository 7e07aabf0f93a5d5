// The radio's image bytes depend on 80-bit extended arithmetic: every step of
// the encoder and decoder formulas is done in Extended, with double constants
// converted exactly, and rounded to double or single only where a formula says.
//
// Where long double is the x87 format it is used as it is; elsewhere (64-bit
// ARM has a 128-bit quad, others a double) SoftExtended gives the same bits.
// The build chooses with RADIO_SOFT_EXTENDED; a source file that defines it
// itself (as 0 or 1) gets that one. The functions that compute with
// Extended are declared inside EXTENDED_NAMESPACE, so that one program (the
// differential test, the benchmark) can hold both implementations.
#pragma once

#include <cstdint>
#include <limits>

#ifndef RADIO_SOFT_EXTENDED
#include "codec/extended_choice.h"  // the build's choice, written by CMake
#endif

#if RADIO_SOFT_EXTENDED
#include "codec/soft_extended.h"
#define EXTENDED_NAMESPACE soft_extended
#else
#include <cstring>
#define EXTENDED_NAMESPACE x87_extended
#endif

inline namespace EXTENDED_NAMESPACE {

#if RADIO_SOFT_EXTENDED
using Extended = SoftExtended;
inline constexpr const char* EXTENDED_IMPLEMENTATION = "software x87 extended arithmetic (MPFR, 64-bit significand)";

inline double round_to_double(const Extended& value) { return value.to_double(); }
inline float round_to_single(const Extended& value) { return value.to_float(); }
inline std::int32_t truncate_in_range(const Extended& value) { return value.to_int32_unchecked(); }
inline void x87_bits(const Extended& value, std::uint16_t& sign_exponent, std::uint64_t& significand) {
    value.to_x87_bits(sign_exponent, significand);
}
#else
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "hardware Extended needs the x87 long double");
inline constexpr const char* EXTENDED_IMPLEMENTATION = "hardware x87 extended arithmetic (long double)";

inline double round_to_double(Extended value) { return static_cast<double>(value); }
inline float round_to_single(Extended value) { return static_cast<float>(value); }
inline std::int32_t truncate_in_range(Extended value) { return static_cast<std::int32_t>(value); }
inline void x87_bits(Extended value, std::uint16_t& sign_exponent, std::uint64_t& significand) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&sign_exponent, bytes + 8, 2);
    if ((sign_exponent & 0x7FFF) == 0x7FFF && (significand << 1) != 0) {
        sign_exponent = 0x7FFF;  // any NaN: its sign and payload are not part of the result
        significand = std::uint64_t{3} << 62;
    }
}
#endif

// Truncation toward zero to 32 bits as the x87 does it: a value out of range,
// an infinity or a NaN gives the integer indefinite 0x80000000.
inline std::int32_t truncate_to_int32(const Extended& value) {
    if (!(value > Extended(-2147483649.0) && value < Extended(2147483648.0)))
        return std::numeric_limits<std::int32_t>::min();
    return truncate_in_range(value);
}

}  // namespace EXTENDED_NAMESPACE

inline std::uint8_t low_byte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
