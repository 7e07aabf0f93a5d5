// SHA-256 of a byte string, for the run log's record of what was written or read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(const std::uint8_t* data, std::size_t size);
