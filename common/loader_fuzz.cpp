// Any bytes as zel.ovr and as a personality file load without a fault; a
// personality loaded and saved again is its first 872 bytes, zero-padded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/file_io.h"
#include "common/personality.h"
#include "tests/temp_dir.h"

namespace {

std::string scratch_folder() {
    // Made on the first call and kept for the life of the process, so the inputs of one run
    // overwrite the same two files.
    static const TempDir folder("loader_fuzz");
    return folder.path().string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = scratch_folder() + "/input";
    const std::string saved = scratch_folder() + "/saved";
    if (!replace_file_atomically(input, data, size, nullptr)) std::abort();

    ConfigRecord config;
    if (!load_config(config, input) || (config.com_port != ComPort::com1 && config.com_port != ComPort::com2)) std::abort();

    PersonalityRecord record;
    if (!load_personality_file(input, record, PersonalityAccess::read)) std::abort();
    if (!save_personality_file(saved, record)) std::abort();
    // An input of 871 bytes expects itself and one zero byte; one of 900 bytes expects its first
    // 872.
    std::vector<std::uint8_t> expected(data, data + (size < PERSONALITY_FILE_SIZE ? size : PERSONALITY_FILE_SIZE));
    expected.resize(PERSONALITY_FILE_SIZE, 0);
    std::vector<std::uint8_t> written;
    // Asks for one byte more than a personality has, so that a saved file that is too long fails
    // the comparison instead of passing by its first 872 bytes.
    if (!read_file_prefix(saved, PERSONALITY_FILE_SIZE + 1, FileOpenMode::read, written, nullptr) ||
        written != expected)
        std::abort();
    return 0;
}
