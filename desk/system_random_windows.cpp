/*
 * Fills the buffer in one call; the null handle goes with the flag that picks the system's
 * preferred generator.
 */
#include <windows.h>
#include <bcrypt.h>

#include "desk/system_random.h"

bool fill_with_system_random(std::span<std::uint8_t> bytes, std::string& reason) {
    const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // NTSTATUS values for errors are negative.
    if (status >= 0) return true;
    reason = "the system's random generator: BCryptGenRandom failed (status " + std::to_string(status) + ")";
    return false;
}
