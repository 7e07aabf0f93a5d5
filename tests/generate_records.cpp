// Writes COUNT generated personality files (GEN0001.PER, ...) into FOLDER,
// drawn from SEED, and SPECIAL1.PER (negative NaNs) and SPECIAL2.PER (a NaN,
// infinities): inputs for comparing two builds of the tools byte for byte.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/record_generator.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: generate_records COUNT SEED FOLDER\n", stderr);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    RecordGenerator generator{std::mt19937(static_cast<std::mt19937::result_type>(std::strtoul(argv[2], nullptr, 10)))};
    const auto save = [&](const char* name, const PersonalityRecord& record) {
        const std::string path = argv[3] + std::string("/") + name;
        std::string reason;
        if (save_personality_file(path, record, &reason)) return true;
        std::fprintf(stderr, "generate_records: %s: %s\n", path.c_str(), reason.c_str());
        return false;
    };
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "GEN%04d.PER", i);
        if (!save(name, generator.record())) return 1;
    }
    const std::vector<PersonalityRecord> special = special_value_records(generator);
    return save("SPECIAL1.PER", special[0]) && save("SPECIAL2.PER", special[1]) ? 0 : 1;
}
