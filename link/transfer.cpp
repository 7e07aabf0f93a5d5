#include "link/transfer.h"

#include <cstdio>
#include <cstring>

#include "codec/radio_image.h"
#include "link/handshake.h"
#include "link/port.h"
#include "link/primitives.h"
#include "screen/screen.h"

namespace {

constexpr std::int16_t BLOCK_PAUSE_CS = 2;

}  // namespace

std::int16_t write_radio_image(Link& link, const std::uint8_t* image, ComPort port) {
    link.write_blocks_sent = 0;
    const std::int16_t opened = begin_radio_conversation(link, port);
    if (opened < 0) return opened;
    message_box(*link.screen, MSG_ATTR, "Writing radio personality.", MB_STANDBY, nullptr);
    return send_image_blocks(link, image, port);
}

std::int16_t send_image_blocks(Link& link, const std::uint8_t* image, ComPort port) {
    const std::int32_t start = clock_cs(link);
    char text[WRITE_BLOCK_TEXT_SIZE];
    for (std::size_t k = 0; k < static_cast<std::size_t>(WRITE_BLOCK_COUNT); ++k) {
        const std::size_t offset = WRITE_BLOCK_SIZE * k;
        format_write_block(image + offset, text, WRITE_BLOCK_SIZE, offset);
        send_text(link, text, port);
        if (!port_lost_reason(link, port).empty()) return LINK_NO_ANSWER;  // the bytes went nowhere
        link.write_blocks_sent = static_cast<int>(k + 1);
        delay_cs(link, BLOCK_PAUSE_CS);
        show_progress(*link.screen, static_cast<int>(k + 1), WRITE_BLOCK_COUNT, clock_cs(link) - start);
    }
    return 1;
}

void format_write_block(const std::uint8_t* data, char* text, std::size_t length, std::size_t offset) {
    std::snprintf(text, WRITE_BLOCK_HEADER_SIZE + 1, "%s%02X%04X", WRITE_BLOCK_COMMAND,
                  static_cast<unsigned>(length & 0xFF), static_cast<unsigned>(offset & 0xFFFF));
    for (std::size_t i = 0; i < length; ++i) std::snprintf(text + WRITE_BLOCK_HEADER_SIZE + 2 * i, 3, "%02X", data[i]);
}

std::int16_t read_radio_image(Link& link, std::uint8_t* buffer, std::size_t length, ComPort port) {
    const std::int16_t opened = begin_radio_conversation(link, port);
    if (opened < 0) return opened;
    message_box(*link.screen, MSG_ATTR, "Reading radio personality.", MB_STANDBY, nullptr);
    return fetch_image(link, buffer, length, port, IMAGE_CHARACTER_TIMEOUT_CS);
}

std::int16_t fetch_image(Link& link, std::uint8_t* buffer, std::size_t length, ComPort port, std::int16_t timeout_cs) {
    const std::int32_t start = clock_cs(link);
    send_text(link, READ_COMMAND, port);
    for (std::size_t i = 0; i < length; ++i) {
        const std::int16_t high = receive_byte(link, port, timeout_cs);
        const std::int16_t low = high < 0 ? -1 : receive_byte(link, port, timeout_cs);
        if (low < 0) {
            message_box(*link.screen, MSG_ATTR, "Read failed. Check Connection.", MB_WAIT, nullptr);
            return LINK_NO_ANSWER;
        }
        buffer[i] = byte_from_hex_digits(high, low);
        show_progress(*link.screen, static_cast<int>(i + 1), static_cast<int>(length), clock_cs(link) - start);
    }
    receive_byte(link, port, timeout_cs);  // the character after the digits is not looked at
    return static_cast<std::int16_t>(length);
}

std::int16_t verify_radio_image(Link& link, const std::uint8_t* expected, std::uint8_t* scratch, std::size_t length, ComPort port) {
    rx_flush(link, port);
    if (fetch_image(link, scratch, length, port, IMAGE_CHARACTER_TIMEOUT_CS) < 0) return 0;
    return std::memcmp(expected, scratch, length) == 0 ? 1 : 0;
}
