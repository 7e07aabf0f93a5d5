// Time to encode and to decode one full personality, and the heap
// allocations each takes (the counter must read 0).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the counting operator new below uses malloc
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "codec/encoder.h"
#include "examples/example_records.h"
#include "radioread/decoder.h"

namespace {

long heap_allocations = 0;

}  // namespace

// malloc(0) may return null, which would be taken for a failure here, so a size of zero asks for
// one byte.
void* operator new(std::size_t size) {
    ++heap_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The memory came from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void report_allocations(benchmark::State& state, long before) {
    state.counters["heap_allocations_per_image"] =
        static_cast<double>(heap_allocations - before) / static_cast<double>(state.iterations());
}

void BM_EncodeRadioImage(benchmark::State& state) {
    const PersonalityRecord source = example_records()[1].record;
    // Read after source is copied, so that whatever the copy allocates stays out of the count.
    const long before = heap_allocations;
    for (auto _ : state) {
        PersonalityRecord record = source;
        RadioImage image{};
        // The copy of the record and the zeroed image above are made inside the loop, so their
        // time and allocations are part of the result.
        encode_radio_image(record, image);
        benchmark::DoNotOptimize(image);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_EncodeRadioImage);

void BM_DecodeRadioImage(benchmark::State& state) {
    PersonalityRecord source = example_records()[1].record;
    RadioImage image{};
    encode_radio_image(source, image);
    const long before = heap_allocations;
    for (auto _ : state) {
        // A new record on each pass, as the decoder keeps what it does not set, such as bits 12 to
        // 15 of a squelch value.
        PersonalityRecord record;
        decode_radio_image(image, record);
        benchmark::DoNotOptimize(record);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_DecodeRadioImage);

}  // namespace

BENCHMARK_MAIN();
