// zel.ovr: the 8-byte file that names the serial port of the radio tools.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t CONFIG_FILE_SIZE = 8;
inline constexpr const char* CONFIG_FILE_NAME = "zel.ovr";

// The serial port of the radio tools.
enum class ComPort : std::uint8_t { com1, com2 };

// The port zel.ovr's number names: 1 is COM1; 2 and every unusable value
// select COM2.
ComPort com_port_of_number(int number);
// The port's number as zel.ovr and people write it: 1 or 2.
int number_of(ComPort port);

struct ConfigRecord {
    std::array<std::uint8_t, 4> unused_0{};
    ComPort com_port = ComPort::com1;  // in the file 1 = COM1, 2 = COM2
    std::array<std::uint8_t, 3> unused_5{};
};

// True when the file was read, false when it cannot be opened. Afterwards
// com_port holds a port in every case (COM1 when there is no file). A file of that name that is not a
// regular file (a FIFO, a device, a folder) is not read: *problem says so.
bool load_config(ConfigRecord& config, const std::string& path = CONFIG_FILE_NAME, std::string* problem = nullptr);
