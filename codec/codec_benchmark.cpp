// Time to encode and to decode one full personality.
#include <benchmark/benchmark.h>

#include "codec/encoder.h"
#include "examples/example_records.h"
#include "radioread/decoder.h"

namespace {

void BM_EncodeRadioImage(benchmark::State& state) {
    const PersonalityRecord source = example_records()[1].record;
    for (auto _ : state) {
        PersonalityRecord record = source;
        RadioImage image{};
        encode_radio_image(record, image);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_EncodeRadioImage);

void BM_DecodeRadioImage(benchmark::State& state) {
    PersonalityRecord source = example_records()[1].record;
    RadioImage image{};
    encode_radio_image(source, image);
    for (auto _ : state) {
        PersonalityRecord record;
        decode_radio_image(image, record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_DecodeRadioImage);

}  // namespace

BENCHMARK_MAIN();
