// Built twice: with the hardware Extended and with the software one.
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "codec/extended.h"
#include "tests/extended_traces.h"

namespace {

// value * 2^exponent, in steps that a double can hold.
Extended scaled(Extended value, int exponent) {
    for (; exponent > 1000; exponent -= 1000) value = value * Extended(std::ldexp(1.0, 1000));
    for (; exponent < -1000; exponent += 1000) value = value * Extended(std::ldexp(1.0, -1000));
    return value * Extended(std::ldexp(1.0, exponent));
}

// Operands drawn the same way by both builds, using only exact steps.
struct OperandSource {
    std::mt19937_64 rng;

    std::uint64_t bits(int count) { return count == 64 ? rng() : rng() & ((std::uint64_t{1} << count) - 1); }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    Extended sign(const Extended& value) { return pick(0, 1) ? Extended(0.0) - value : value; }

    // A whole 64-bit significand: the high and low halves, exact in 64 bits.
    Extended significand64(std::uint64_t s) {
        return Extended(static_cast<double>(s >> 32)) * Extended(4294967296.0) +
               Extended(static_cast<double>(s & 0xFFFFFFFFu));
    }
    Extended full(int low_exponent, int high_exponent) {
        return sign(scaled(significand64(bits(64) | std::uint64_t{1} << 63), pick(low_exponent, high_exponent) - 63));
    }
    // The magnitudes the codec meets: frequencies, references, steps, tones and their periods.
    Extended codec_magnitude() {
        static const double constants[] = {1e6, 45e6, 5000.0, 6250.0, 12500.0, 0.5, 0.3, 0.6, 1.0, 2.0,
                                           4.0, 6.0, 24.0, 50.0, 10000.0, 2.5e-6, 1.0 / 1.2288e6};
        switch (pick(0, 4)) {
        case 0: return Extended(constants[pick(0, std::size(constants) - 1)]);
        case 1: return Extended(pick(136000, 512000) * 6.25 / 1000.0);        // MHz on a raster
        case 2: return Extended(pick(1360000, 5120000) / 10000.0);            // MHz off it
        case 3: return Extended(pick(250, 30000) / 10.0);                     // tones in Hz
        default: return Extended(50.0) / Extended(pick(250, 30000) / 10.0);  // tone period factors
        }
    }
    // Just around a power of two: 2^k plus or minus a few units in the last place.
    Extended near_power_of_two() {
        const int k = pick(-70, 70);
        const Extended units = Extended(static_cast<double>(pick(-4, 4)));
        return sign(scaled(Extended(1.0) + scaled(units, -63 - pick(0, 1)), k));
    }
    // Beyond the codec's range: overflow, gradual underflow, zeros, infinities, NaN.
    Extended extreme() {
        switch (pick(0, 5)) {
        case 0: return scaled(full(0, 0), pick(15000, 16400));
        case 1: return scaled(full(0, 0), -pick(16300, 16460));  // subnormal for the most part
        case 2: return sign(Extended(0.0));
        case 3: return sign(Extended(std::numeric_limits<double>::infinity()));
        case 4: return Extended(std::numeric_limits<double>::quiet_NaN());
        default: return sign(Extended(std::numeric_limits<double>::denorm_min()));
        }
    }
    Extended any() {
        switch (pick(0, 9)) {
        case 0: case 1: case 2: return codec_magnitude();
        case 3: case 4: return full(-80, 80);
        case 5: return near_power_of_two();
        case 6: return extreme();
        default: return full(-20, 30);
        }
    }

    // Pairs that make exact ties of rounding likely for the operation.
    std::pair<Extended, Extended> pair(TracedOperation operation) {
        if (pick(0, 2) != 0) return {any(), any()};
        if (operation == TracedOperation::multiply) {
            // Odd factors of 32 and 33 bits: a 64- or 65-bit product, often exactly halfway.
            const Extended a(static_cast<double>(bits(32) | 1u << 31 | 1));
            const Extended b(static_cast<double>(bits(33) | std::uint64_t{1} << 32 | 1));
            return {sign(scaled(a, pick(-40, 40))), sign(scaled(b, pick(-40, 40)))};
        }
        if (operation == TracedOperation::divide) {
            const Extended b = full(-5, 5);
            return {sign(b * Extended(static_cast<double>(pick(1, 1000)))), b};  // exact quotients
        }
        // Add and subtract: the second operand at half a unit of the first, or a few halves.
        const int k = pick(-20, 20);
        const Extended a = scaled(significand64(bits(64) | std::uint64_t{1} << 63), k - 63);
        const Extended halves(static_cast<double>(pick(1, 7)));
        return {a, sign(scaled(halves, k - 64 - pick(0, 2)))};
    }
};

void append(OperationTrace& trace, const Extended& value) {
    std::uint16_t sign_exponent = 0;
    std::uint64_t significand = 0;
    x87_bits(value, sign_exponent, significand);
    trace.push_back(sign_exponent);
    trace.push_back(significand);
}

Extended apply(TracedOperation operation, const Extended& a, const Extended& b) {
    switch (operation) {
    case TracedOperation::add: return a + b;
    case TracedOperation::subtract: return a - b;
    case TracedOperation::multiply: return a * b;
    default: return a / b;
    }
}

// Any NaN counts as the same NaN: its sign and payload are no part of the result.
std::uint64_t bits_of(double value) { return std::isnan(value) ? 0x7FF8000000000000u : std::bit_cast<std::uint64_t>(value); }
std::uint64_t bits_of(float value) { return std::isnan(value) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(value); }

}  // namespace

OperationTrace TRACE_NAME(operation_trace)(TracedOperation operation, std::uint32_t seed, int pairs) {
    OperandSource source{std::mt19937_64(seed)};
    OperationTrace trace;
    trace.reserve(static_cast<std::size_t>(pairs) * OPERATION_TRACE_WORDS);
    for (int i = 0; i < pairs; ++i) {
        const auto [a, b] = source.pair(operation);
        append(trace, a);
        append(trace, b);
        append(trace, apply(operation, a, b));
        for (const Extended* x : {&a, &b}) {
            trace.push_back(bits_of(round_to_double(*x)));
            trace.push_back(bits_of(round_to_single(*x)));
            trace.push_back(static_cast<std::uint32_t>(truncate_to_int32(*x)));
        }
        trace.push_back(unsigned(a < b) | unsigned(a <= b) << 1 | unsigned(a == b) << 2 | unsigned(a != b) << 3 |
                        unsigned(a > b) << 4 | unsigned(a >= b) << 5);
    }
    return trace;
}
