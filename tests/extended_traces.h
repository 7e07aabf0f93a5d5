// Traces of the Extended arithmetic and of the codec, computed once with the
// hardware type (_x87) and once with the software type (_soft) from the same
// seeds: the differential test compares them word for word.
#pragma once

#include <cstdint>
#include <vector>

// The name a trace function has in the build that defines it.
#if RADIO_SOFT_EXTENDED
#define TRACE_NAME(name) name##_soft
#else
#define TRACE_NAME(name) name##_x87
#endif

enum class TracedOperation { add, subtract, multiply, divide };

// Per operand pair: both operands and the result as x87 bits, each operand
// rounded to double and to single and truncated to 32 bits, the six comparisons.
using OperationTrace = std::vector<std::uint64_t>;
inline constexpr std::size_t OPERATION_TRACE_WORDS = 6 + 2 * 3 + 1;

OperationTrace operation_trace_x87(TracedOperation operation, std::uint32_t seed, int pairs);
OperationTrace operation_trace_soft(TracedOperation operation, std::uint32_t seed, int pairs);

// Per record: its image and the record decoded from that image; per random
// image: the record decoded from it. Everything as bytes.
using CodecTrace = std::vector<std::uint8_t>;

CodecTrace codec_trace_x87(std::uint32_t seed, int records);
CodecTrace codec_trace_soft(std::uint32_t seed, int records);
