// Built twice: with the hardware Extended and with the software one.
#include <cstring>
#include <random>

#include "codec/encoder.h"
#include "codec/decoder.h"
#include "tests/extended_traces.h"
#include "tests/record_generator.h"

namespace {

void append(CodecTrace& trace, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    trace.insert(trace.end(), p, p + size);
}

// Compares records in their serialized form, so padding inside the struct cannot cause a
// difference.
void append_decoded(CodecTrace& trace, const RadioImage& image) {
    PersonalityRecord record;
    decode_radio_image(image, record);
    const PersonalityBytes bytes = serialize_personality(record);
    append(trace, bytes.data(), bytes.size());
}

}  // namespace

// Each round appends image and decoded record for the valid record, the same for the random one,
// then the record decoded from a random image. The noise has its own engine, so drawing more or
// less of it does not change the generated records.
CodecTrace TRACE_NAME(codec_trace)(std::uint32_t seed, int records) {
    RecordGenerator generator{std::mt19937(seed)};
    std::mt19937 noise(seed + 1);
    CodecTrace trace;
    for (int i = 0; i < records; ++i) {
        // A valid record, and one of random bytes (any doubles: NaN, infinities, huge, tiny).
        PersonalityRecord valid = generator.record();
        PersonalityBytes random_bytes;
        for (auto& b : random_bytes) b = static_cast<std::uint8_t>(noise());
        PersonalityRecord random = parse_personality(random_bytes);
        for (PersonalityRecord* record : {&valid, &random}) {
            // Zeroed, so that a byte the encoder might leave alone is equal in both builds.
            RadioImage image{};
            encode_radio_image(*record, image);
            append(trace, image.data(), image.size());
            append_decoded(trace, image);
        }
        // Reaches the decoder with images that the encoder need not be able to produce.
        RadioImage random_image;
        for (auto& b : random_image) b = static_cast<std::uint8_t>(noise());
        append_decoded(trace, random_image);
    }
    return trace;
}
