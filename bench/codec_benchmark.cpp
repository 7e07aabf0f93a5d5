// Time to encode and to decode one full personality. Built once for each
// Extended the build has, so that one run shows them side by side.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/allocation_counter.h"
#include "codec/encoder.h"
#include "examples/example_records.h"
#include "codec/decoder.h"

namespace {

const std::string IMPLEMENTATION = RADIO_SOFT_EXTENDED ? "/software" : "/x87";

// The caller reads before just ahead of its loop. Both operands are cast to double so that a rare
// allocation still shows: 3 allocations in 1000 passes give 0.003, not 0.
void report_allocations(benchmark::State& state, long before) {
    state.counters["heap_allocations_per_image"] =
        static_cast<double>(heap_allocations_so_far() - before) / static_cast<double>(state.iterations());
}

void encode_one_image(benchmark::State& state) {
    const PersonalityRecord source = example_records()[1].record;
    const long before = heap_allocations_so_far();
    for (auto _ : state) {
        PersonalityRecord record = source;
        // Each pass needs a zeroed image, because the encoder ORs flags into the block bytes and
        // bits left from the last pass would stay set.
        RadioImage image{};
        encode_radio_image(record, image);
        benchmark::DoNotOptimize(image);
    }
    report_allocations(state, before);
}

void decode_one_image(benchmark::State& state) {
    PersonalityRecord source = example_records()[1].record;
    RadioImage image{};
    encode_radio_image(source, image);
    // Read after the setup above, so that its encoding is not counted.
    const long before = heap_allocations_so_far();
    for (auto _ : state) {
        PersonalityRecord record;
        decode_radio_image(image, record);
        benchmark::DoNotOptimize(record);
    }
    report_allocations(state, before);
}

// Registers both cases during static initialization, ahead of main. IMPLEMENTATION is defined
// earlier in the same file, so it is ready by then.
const auto registered = (benchmark::RegisterBenchmark(("encode_radio_image" + IMPLEMENTATION).c_str(), encode_one_image),
                         benchmark::RegisterBenchmark(("decode_radio_image" + IMPLEMENTATION).c_str(), decode_one_image),
                         true);

}  // namespace
