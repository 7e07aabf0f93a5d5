// The receive ring of a port: bytes from the radio wait here until taken.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::uint16_t RX_RING_SIZE = 12288;

struct ReceiveRing {
    std::uint16_t count = 0;
    std::uint16_t write_position = 0;
    std::uint16_t read_position = 0;
    std::uint16_t size = RX_RING_SIZE;
    std::array<std::uint8_t, RX_RING_SIZE> buffer{};
};

// Appends a byte; a full ring refuses it (returns false) instead of
// overwriting unread bytes, and the driver leaves it waiting in the device.
bool ring_append(ReceiveRing& ring, std::uint8_t byte);
// The oldest unread byte, or 0 when the ring is empty.
std::uint8_t ring_take(ReceiveRing& ring);
void ring_flush(ReceiveRing& ring);
inline std::uint16_t ring_free_space(const ReceiveRing& ring) {
    return static_cast<std::uint16_t>(ring.size - ring.count);
}
