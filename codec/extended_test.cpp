// The x87 results that the image bytes rely on, checked through the bits of
// the 80-bit format, so that the hardware and the software Extended must both
// give them.
#include "codec/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Comparing raw bits catches differences that comparing values hides, such as the sign of a zero.
// The significand holds its leading 1 explicitly, so 1.0 is 0x3FFF with 0x8000000000000000.
struct X87Bits {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
    bool operator==(const X87Bits&) const = default;
};

X87Bits bits_of(const Extended& value) {
    X87Bits b{};
    x87_bits(value, b.sign_exponent, b.significand);
    return b;
}

// Lets a failed comparison print the bits in hex; the stream is put back to decimal for whatever
// follows.
std::ostream& operator<<(std::ostream& out, const X87Bits& b) {
    return out << std::hex << b.sign_exponent << ':' << b.significand << std::dec;
}

// A double can't hold powers as small as 2^-16445, so the value is built in Extended by factors a
// double can hold. For -16445 that is sixteen factors of 2^-1000 and a last one of 2^-445. The
// steps before the last are exact, so rounding or overflow happens once, in the final product.
Extended power_of_two(int exponent) {
    Extended value(1.0);
    for (; exponent > 1000; exponent -= 1000) value = value * Extended(std::ldexp(1.0, 1000));
    for (; exponent < -1000; exponent += 1000) value = value * Extended(std::ldexp(1.0, -1000));
    return value * Extended(std::ldexp(1.0, exponent));
}

TEST(TruncateToInt32, MatchesTheX87ForEveryInput) {
    constexpr std::int32_t INDEFINITE = std::numeric_limits<std::int32_t>::min();
    // The indefinite value equals -2^31, so the result alone can't tell the in-range -2147483648.5
    // from the out-of-range -2147483649.0.
    const std::pair<double, std::int32_t> cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {2.9999, 2},
        {-2.9999, -2},
        {2147483647.9, 2147483647},
        {-2147483648.5, INDEFINITE},  // truncates to -2^31, which is in range
        {2147483648.0, INDEFINITE},
        {-2147483649.0, INDEFINITE},
        {1e30, INDEFINITE},
        {-1e30, INDEFINITE},
        {std::numeric_limits<double>::infinity(), INDEFINITE},
        {-std::numeric_limits<double>::infinity(), INDEFINITE},
        {std::numeric_limits<double>::quiet_NaN(), INDEFINITE},
    };
    for (auto [value, expected] : cases) EXPECT_EQ(truncate_to_int32(Extended(value)), expected) << value;
    // 2^31 - 2^-32 needs the 64-bit significand, and still truncates into range.
    EXPECT_EQ(truncate_to_int32(Extended(2147483648.0) - power_of_two(-32)), 2147483647);
}

TEST(Extended, RoundsLikeTheX87) {
    const Extended one(1.0);
    // The sign is the top bit of the first number: 0xBFFE is 0x3FFE with the sign set. The row for
    // 1.5 times the smallest subnormal multiplies 3 by 2^-16000 first, because 2^-16446 formed
    // alone would already have rounded to zero.
    const struct {
        const char* what;
        Extended value;
        X87Bits bits;
    } cases[] = {
        {"1 + 2^-63 needs the 64-bit significand", one + power_of_two(-63), {0x3FFF, 0x8000000000000001}},
        {"1 + 2^-64 is a tie, to even", one + power_of_two(-64), {0x3FFF, 0x8000000000000000}},
        {"1 + 3 * 2^-64 is a tie, to even", one + Extended(3.0) * power_of_two(-64), {0x3FFF, 0x8000000000000002}},
        {"1 / 3", one / Extended(3.0), {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
        {"-2 / 3", Extended(-2.0) / Extended(3.0), {0xBFFE, 0xAAAAAAAAAAAAAAAB}},
        {"the smallest subnormal", power_of_two(-16445), {0x0000, 1}},
        {"half the smallest subnormal is a tie, to zero", power_of_two(-16446), {0x0000, 0}},
        {"1.5 times the smallest subnormal, to even", Extended(3.0) * power_of_two(-16000) * power_of_two(-446), {0x0000, 2}},
        {"the smallest normal", power_of_two(-16382), {0x0001, 0x8000000000000000}},
        {"2^16383 is finite", power_of_two(16383), {0x7FFE, 0x8000000000000000}},
        {"2^16384 overflows", power_of_two(16384), {0x7FFF, 0x8000000000000000}},
        {"1 / -0", one / Extended(-0.0), {0xFFFF, 0x8000000000000000}},
    };
    for (const auto& c : cases) EXPECT_EQ(bits_of(c.value), c.bits) << c.what;
    // A double has 53 significand bits, so the 2^-63 that Extended keeps is lost here.
    EXPECT_EQ(round_to_double(one + power_of_two(-63)), 1.0);
    EXPECT_EQ(round_to_single(one / Extended(3.0)), 1.0f / 3.0f);
    EXPECT_TRUE(std::isnan(round_to_double(Extended(0.0) / Extended(0.0))));
}

TEST(Extended, ComparesLikeIeee) {
    const Extended nan(std::numeric_limits<double>::quiet_NaN());
    const Extended one(1.0), two(2.0);
    EXPECT_TRUE(one < two && one <= two && two > one && two >= one && one != two && !(one == two));
    EXPECT_TRUE(Extended(0.0) == Extended(-0.0));
    // Every ordered comparison with NaN must be false: truncate_to_int32 relies on it, as its
    // negated range test then sends NaN to the indefinite value.
    EXPECT_FALSE(nan == nan || nan < one || nan <= one || nan > one || nan >= one);
    EXPECT_TRUE(nan != nan);
}

}  // namespace
