// Any bytes as a personality record (any doubles, any flags) encode without a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codec/encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PersonalityBytes bytes{};
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
    PersonalityRecord record = parse_personality(bytes);
    RadioImage image{};
    encode_radio_image(record, image);
    return 0;
}
