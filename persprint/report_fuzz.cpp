// Any bytes as a personality record, printed as a report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tool/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PersonalityBytes bytes{};
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
    std::string text;
    print_report(text, parse_personality(bytes), "FUZZ.PER");
    return 0;
}
