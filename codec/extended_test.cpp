#include "codec/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TruncateToInt32, MatchesTheX87ForEveryInput) {
    constexpr std::int32_t INDEFINITE = std::numeric_limits<std::int32_t>::min();
    const std::pair<Extended, std::int32_t> cases[] = {
        {0.0L, 0},
        {-0.0L, 0},
        {2.9999L, 2},
        {-2.9999L, -2},
        {2147483647.9L, 2147483647},
        {-2147483648.9L, INDEFINITE},  // truncates to -2^31, which is in range
        {2147483648.0L, INDEFINITE},
        {-2147483649.0L, INDEFINITE},
        {1e30L, INDEFINITE},
        {-1e30L, INDEFINITE},
        {std::numeric_limits<Extended>::infinity(), INDEFINITE},
        {-std::numeric_limits<Extended>::infinity(), INDEFINITE},
        {std::numeric_limits<Extended>::quiet_NaN(), INDEFINITE},
    };
    for (auto [value, expected] : cases) EXPECT_EQ(truncate_to_int32(value), expected) << (double)value;
    EXPECT_EQ(truncate_to_int32(-2147483648.5L), INDEFINITE + 0);
}

TEST(Extended, HasTheX87Significand) {
    // 1 + 2^-63 is representable only with a 64-bit significand.
    const Extended one_plus = 1.0L + std::ldexp(1.0L, -63);
    EXPECT_NE(one_plus, 1.0L);
    EXPECT_EQ(round_to_double(one_plus), 1.0);
}
