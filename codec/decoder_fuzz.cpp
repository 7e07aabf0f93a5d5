// Any 256 bytes decode without a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codec/decoder.h"

// Input past the image size is dropped and a shorter one leaves zeros behind it; the decoded
// record is not checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RadioImage image{};
    std::memcpy(image.data(), data, size < image.size() ? size : image.size());
    PersonalityRecord record;
    decode_radio_image(image, record);
    return 0;
}
