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

// 1 when the eight blocks were sent, -3 or -2 when the conversation failed;
// -3 also as soon as the device is lost. link.write_blocks_sent counts the
// blocks that went out.
std::int16_t write_radio_image(Link& link, const std::uint8_t* image, ComPort port);
std::int16_t send_image_blocks(Link& link, const std::uint8_t* image, ComPort port);
// The block text: "G1", the length and the offset in hexadecimal, then the data.
void format_write_block(const std::uint8_t* data, char* text, std::size_t length, std::size_t offset);
// length when all bytes arrived, -3 or -2 otherwise.
std::int16_t read_radio_image(Link& link, std::uint8_t* buffer, std::size_t length, ComPort port);
std::int16_t fetch_image(Link& link, std::uint8_t* buffer, std::size_t length, ComPort port, std::int16_t timeout_cs);
// 1 when the image read back equals the expected one, 0 otherwise.
std::int16_t verify_radio_image(Link& link, const std::uint8_t* expected, std::uint8_t* scratch, std::size_t length, ComPort port);
