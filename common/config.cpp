#include "common/config.h"

#include <cstring>
#include <vector>

#include "common/file_io.h"

int load_config(ConfigRecord& config, const std::string& path, std::string* problem) {
    config.com_port = 0;
    std::vector<std::uint8_t> content;
    std::string reason;
    if (!read_file_prefix(path, CONFIG_FILE_SIZE, FileOpenMode::read, content, &reason)) {
        const FileKind kind = kind_of_file(path);
        if (problem && kind != FileKind::missing && kind != FileKind::regular) *problem = path + ": " + reason;
        return 0;
    }
    // A short file fills only the bytes it has; the rest keep what they held.
    std::array<std::uint8_t, CONFIG_FILE_SIZE> bytes{};
    std::memcpy(bytes.data(), config.unused_0.data(), 4);
    bytes[4] = config.com_port;
    std::memcpy(bytes.data() + 5, config.unused_5.data(), 3);
    std::memcpy(bytes.data(), content.data(), content.size());
    std::memcpy(config.unused_0.data(), bytes.data(), 4);
    std::memcpy(config.unused_5.data(), bytes.data() + 5, 3);
    // 1 is COM1; 2 and every unusable value select COM2.
    config.com_port = bytes[4] == 1 ? 0 : 1;
    return 1;
}
