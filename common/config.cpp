#include "common/config.h"

#include <cstring>
#include <vector>

#include "common/file_io.h"

ComPort com_port_of_number(int number) { return number == 1 ? ComPort::com1 : ComPort::com2; }

int number_of(ComPort port) { return port == ComPort::com1 ? 1 : 2; }

bool load_config(ConfigRecord& config, const std::string& path, std::string* problem) {
    config.com_port = ComPort::com1;
    std::vector<std::uint8_t> content;
    FileError error;
    if (!read_file_prefix(path, CONFIG_FILE_SIZE, FileOpenMode::read, content, &error)) {
        const FileKind kind = kind_of_file(path);
        if (problem && kind != FileKind::missing && kind != FileKind::regular) *problem = path + ": " + error.text;
        return false;
    }
    // A short file fills only the bytes it has; the rest keep what they held,
    // and a file without the port's byte gives 0, an unusable number.
    std::array<std::uint8_t, CONFIG_FILE_SIZE> bytes{};
    std::memcpy(bytes.data(), config.unused_0.data(), 4);
    std::memcpy(bytes.data() + 5, config.unused_5.data(), 3);
    std::memcpy(bytes.data(), content.data(), content.size());
    std::memcpy(config.unused_0.data(), bytes.data(), 4);
    std::memcpy(config.unused_5.data(), bytes.data() + 5, 3);
    config.com_port = com_port_of_number(bytes[4]);
    return true;
}
