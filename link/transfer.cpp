#include "link/transfer.h"

#include <cstdio>

#include "codec/radio_image.h"
#include "link/handshake.h"
#include "link/port.h"
#include "link/primitives.h"
#include "link/protocol.h"

namespace {

// A read tells its progress for each block's worth of bytes, as a write
// tells each of its 8 blocks: the bar moves in eighths, and a program with
// its backup and verification is 24 steps (16-byte steps would be 40, too
// many for a page that fetches every one).
constexpr int READ_PROGRESS_STEP_BYTES = static_cast<int>(WRITE_BLOCK_SIZE);

}  // namespace

LinkResult write_radio_image(Link& link, const RadioImage& image, ComPort port) {
    link.write_blocks_sent = 0;
    if (const LinkResult opened = begin_radio_conversation(link, port); opened != LinkResult::done) return opened;
    link.events->transfer_begins(LinkTransfer::writing);
    return send_image_blocks(link, image, port);
}

LinkResult send_image_blocks(Link& link, const RadioImage& image, ComPort port) {
    const std::int32_t start = clock_cs(link);
    char text[WRITE_BLOCK_TEXT_SIZE];
    for (std::size_t k = 0; k < static_cast<std::size_t>(WRITE_BLOCK_COUNT); ++k) {
        // A stop comes between two blocks: each block sent goes out whole.
        if (link_stop_asked(link)) return LinkResult::stopped;
        const std::size_t offset = WRITE_BLOCK_SIZE * k;
        format_write_block(image.data() + offset, text, WRITE_BLOCK_SIZE, offset);
        send_text(link, text, port);
        if (!port_lost_reason(link, port).empty()) return LinkResult::device_lost;  // the bytes went nowhere
        link.write_blocks_sent = static_cast<int>(k + 1);
        delay_cs(link, BLOCK_PAUSE_CS);
        link.events->transfer_progress(static_cast<int>(k + 1), WRITE_BLOCK_COUNT,
                                       clock_cs(link) - start);
    }
    return LinkResult::done;
}

void format_write_block(const std::uint8_t* data, char* text, std::size_t length, std::size_t offset) {
    std::snprintf(text, WRITE_BLOCK_HEADER_SIZE + 1, "%s%02X%04X", WRITE_BLOCK_COMMAND,
                  static_cast<unsigned>(length & 0xFF), static_cast<unsigned>(offset & 0xFFFF));
    // Each pair's NUL is overwritten by the next pair and the last one ends the text, so text
    // needs room for the header, 2 * length digits and one more character.
    for (std::size_t i = 0; i < length; ++i) std::snprintf(text + WRITE_BLOCK_HEADER_SIZE + 2 * i, 3, "%02X", data[i]);
}

LinkResult read_radio_image(Link& link, RadioImage& image, ComPort port) {
    if (const LinkResult opened = begin_radio_conversation(link, port); opened != LinkResult::done) return opened;
    link.events->transfer_begins(LinkTransfer::reading);
    return fetch_image(link, image, port, IMAGE_CHARACTER_TIMEOUT_CS);
}

LinkResult fetch_image(Link& link, RadioImage& image, ComPort port, std::int16_t timeout_cs) {
    const std::int32_t start = clock_cs(link);
    const int total = static_cast<int>(image.size());
    send_text(link, READ_COMMAND, port);
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::int16_t high = receive_byte(link, port, timeout_cs);
        const std::int16_t low = high < 0 ? -1 : receive_byte(link, port, timeout_cs);
        if (low < 0) {
            const LinkResult why = failure_of(link, port, LinkResult::no_answer);
            if (why != LinkResult::stopped) link.events->read_failed();
            return why;
        }
        image[i] = byte_from_hex_digits(high, low);
        const int done = static_cast<int>(i + 1);
        if (done % READ_PROGRESS_STEP_BYTES == 0 || done == total)
            link.events->transfer_progress(done, total, clock_cs(link) - start);
    }
    receive_byte(link, port, timeout_cs);  // the character after the digits is not looked at
    return LinkResult::done;
}

LinkResult verify_radio_image(Link& link, const RadioImage& expected, RadioImage& scratch, ComPort port) {
    // One leftover character ahead of the answer would shift every pair of digits.
    rx_flush(link, port);
    if (const LinkResult read = fetch_image(link, scratch, port, IMAGE_CHARACTER_TIMEOUT_CS); read != LinkResult::done)
        return read;
    return expected == scratch ? LinkResult::done : LinkResult::mismatch;
}

namespace {

std::int32_t line_cs(std::size_t characters) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(characters) * character_time_ns(CONVERSATION_BAUD) / 10000000);
}

}  // namespace

std::int32_t read_line_cs() { return line_cs(COMMAND_NAME_SIZE + 2 * RADIO_IMAGE_SIZE); }

std::int32_t write_line_cs() {
    // The block's text without the NUL its buffer ends in.
    return WRITE_BLOCK_COUNT * (line_cs(WRITE_BLOCK_TEXT_SIZE - 1) + BLOCK_PAUSE_CS);
}
