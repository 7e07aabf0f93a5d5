/*
 * A circular byte queue in which count alone tells full from empty, since the two positions are
 * equal in both cases.
 */
#include "link/receive_ring.h"

bool ring_append(ReceiveRing& ring, std::uint8_t byte) {
    if (ring.count >= ring.size) return false;
    ring.buffer[ring.write_position] = byte;
    // With size 12288, position 12287 is followed by 0.
    ring.write_position = static_cast<std::uint16_t>(ring.write_position + 1 == ring.size ? 0 : ring.write_position + 1);
    ++ring.count;
    return true;
}

std::uint8_t ring_take(ReceiveRing& ring) {
    // A stored byte may also be 0, so only count tells the two apart.
    if (ring.count == 0) return 0;
    const std::uint8_t byte = ring.buffer[ring.read_position];
    ring.read_position = static_cast<std::uint16_t>(ring.read_position + 1 == ring.size ? 0 : ring.read_position + 1);
    --ring.count;
    return byte;
}

void ring_flush(ReceiveRing& ring) {
    ring.write_position = 0;
    ring.read_position = 0;
    ring.count = 0;
}
