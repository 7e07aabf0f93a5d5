// zel.ovr: the 8-byte file that names the serial port of the radio tools.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t CONFIG_FILE_SIZE = 8;
inline constexpr const char* CONFIG_FILE_NAME = "zel.ovr";

// Serial port index: 0 = COM1, 1 = COM2. Opening and closing take ComPort + 1.
using ComPort = std::uint16_t;

struct ConfigRecord {
    std::array<std::uint8_t, 4> unused_0{};
    std::uint8_t com_port = 0;  // in the file 1 = COM1, 2 = COM2; after loading the ComPort
    std::array<std::uint8_t, 3> unused_5{};
};

// Returns 1 when the file was read, 0 when it cannot be opened. Afterwards
// com_port holds 0 or 1 in every case. A file of that name that is not a
// regular file (a FIFO, a device, a folder) is not read: *problem says so.
int load_config(ConfigRecord& config, const std::string& path = CONFIG_FILE_NAME, std::string* problem = nullptr);
