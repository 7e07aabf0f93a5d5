// Random bytes from the operating system's generator, for the desk's key and
// session (system_random_posix.cpp: getrandom; Windows: BCryptGenRandom).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// False with the reason when the system could not give them.
bool fill_with_system_random(std::span<std::uint8_t> bytes, std::string& reason);

// 128 random bits as 32 hexadecimal digits; empty with the reason on failure.
std::string random_token(std::string& reason);
