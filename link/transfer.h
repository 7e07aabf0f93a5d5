// Moving the 256-byte image between the PC and the radio.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/radio_image.h"
#include "common/config.h"
#include "link/link.h"
#include "link/protocol.h"

// "G1", length, offset and two digits per byte, and the terminating NUL.
inline constexpr std::size_t WRITE_BLOCK_TEXT_SIZE = WRITE_BLOCK_HEADER_SIZE + 2 * WRITE_BLOCK_SIZE + 1;
inline constexpr int WRITE_BLOCK_COUNT = static_cast<int>(RADIO_IMAGE_SIZE / WRITE_BLOCK_SIZE);

// done when the eight blocks were sent, else why the conversation failed;
// device_lost as soon as the device is lost. link.write_blocks_sent counts
// the blocks that went out.
LinkResult write_radio_image(Link& link, const RadioImage& image, ComPort port);
LinkResult send_image_blocks(Link& link, const RadioImage& image, ComPort port);
// The block text: "G1", the length and the offset in hexadecimal, then the data.
void format_write_block(const std::uint8_t* data, char* text, std::size_t length, std::size_t offset);
// done when every byte arrived into image, else why not.
LinkResult read_radio_image(Link& link, RadioImage& image, ComPort port);
LinkResult fetch_image(Link& link, RadioImage& image, ComPort port, std::int16_t timeout_cs);
// done when the image read back into scratch equals the expected one,
// mismatch when it differs, else why it could not be read.
LinkResult verify_radio_image(Link& link, const RadioImage& expected, RadioImage& scratch, ComPort port);

// What the line's speed alone gives for a whole transfer, in centiseconds
// (the conversation's opening not counted): the image's 512 hex digits
// read, or its blocks written, each with the radio's pause after it.
std::int32_t read_line_cs();
std::int32_t write_line_cs();
