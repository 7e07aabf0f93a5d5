// The software Extended against the x87: the same operands and the same
// records must give the same bits, word for word.
#include <gtest/gtest.h>

#include "tests/extended_traces.h"

namespace {

// At 13 words of 8 bytes a trace takes 104 MB, and two are held at a time.
constexpr int PAIRS_PER_OPERATION = 1'000'000;
constexpr int RECORDS = 10'000;

// The names must stay in the order of the enumerators, whose values index them.
const char* name_of(TracedOperation operation) {
    static const char* const names[] = {"add", "subtract", "multiply", "divide"};
    return names[static_cast<int>(operation)];
}

TEST(SoftExtended, EveryOperationGivesTheX87Bits) {
    for (TracedOperation operation : {TracedOperation::add, TracedOperation::subtract, TracedOperation::multiply,
                                      TracedOperation::divide}) {
        const std::uint32_t seed = 20261223 + static_cast<std::uint32_t>(operation);
        const OperationTrace hardware = operation_trace_x87(operation, seed, PAIRS_PER_OPERATION);
        const OperationTrace software = operation_trace_soft(operation, seed, PAIRS_PER_OPERATION);
        // Must stop the test here: the loop indexes both traces by the size of one.
        ASSERT_EQ(hardware.size(), software.size());
        for (std::size_t i = 0; i < hardware.size(); ++i) {
            if (hardware[i] == software[i]) continue;
            // For example, i = 30 is pair 2, word 4: the sign and exponent of the result, after
            // two words for each operand.
            const std::size_t pair = i / OPERATION_TRACE_WORDS;
            ADD_FAILURE() << name_of(operation) << ", pair " << pair << ", word " << i % OPERATION_TRACE_WORDS
                          << " (operands, result, conversions, comparisons): x87 " << std::hex << hardware[i]
                          << ", software " << software[i];
            // Reports only the first difference of an operation, then goes on with the next
            // operation.
            break;
        }
    }
}

TEST(SoftExtended, TheCodecGivesTheX87Bytes) {
    const CodecTrace hardware = codec_trace_x87(7, RECORDS);
    const CodecTrace software = codec_trace_soft(7, RECORDS);
    ASSERT_EQ(hardware.size(), software.size());
    // This form of mismatch takes the second range to be as long as the first, which the assertion
    // above ensures.
    const auto [h, s] = std::mismatch(hardware.begin(), hardware.end(), software.begin());
    // The message is evaluated only on failure, so h and s are not dereferenced at the end. The
    // int casts print numbers instead of characters.
    EXPECT_TRUE(h == hardware.end()) << "first difference at byte " << (h - hardware.begin()) << ": x87 "
                                     << int(*h) << ", software " << int(*s);
}

}  // namespace
