/*
 * Checks the receive ring on its own, then the hexadecimal conversion, and last the primitives on
 * the fixture's simulated line. Those tests compare line.now_us before and after a call, so pauses
 * and time-outs are measured on the line's own clock.
 */
#include "link/primitives.h"

#include "tests/link_fixture.h"
#include "link/receive_ring.h"

namespace {

TEST(ReceiveRing, WrapsAndRefusesWhenFull) {
    ReceiveRing ring;
    EXPECT_EQ(ring_take(ring), 0);  // empty: 0 and nothing changes
    EXPECT_EQ(ring.read_position, 0);
    // One append and one take per step move both positions a full lap without filling the ring, so
    // writing is back at 0 and the next byte lands in buffer[0].
    for (int i = 0; i < RX_RING_SIZE; ++i) {
        ASSERT_TRUE(ring_append(ring, static_cast<std::uint8_t>(i)));
        ASSERT_EQ(ring_take(ring), static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(ring.write_position, 0);
    ASSERT_TRUE(ring_append(ring, 0xAB));
    EXPECT_EQ(ring.buffer[0], 0xAB);
    EXPECT_EQ(ring_take(ring), 0xAB);
    // Both positions stand at 1 here, so filling the ring also crosses its end.
    for (int i = 0; i < RX_RING_SIZE; ++i) ASSERT_TRUE(ring_append(ring, 1));
    EXPECT_FALSE(ring_append(ring, 2));  // unread bytes are never overwritten
    EXPECT_EQ(ring.count, RX_RING_SIZE);
    ring_flush(ring);
    EXPECT_EQ(ring.count, 0);
}

TEST(HexDigits, ValuesAndBytes) {
    EXPECT_EQ(byte_from_hex_digits('3', 'A'), 0x3A);
    EXPECT_EQ(byte_from_hex_digits('F', 'F'), 0xFF);
    EXPECT_EQ(byte_from_hex_digits('0', '9'), 0x09);
    // Lower case is not folded: 'a' is 97, less 48 and 7 is 42, so the byte is 0x2A.
    EXPECT_NE(byte_from_hex_digits('0', 'a'), 0x0A);
    EXPECT_EQ(hex_digit_value('a'), 42);
}

using Primitives = LinkTest;

TEST_F(Primitives, ReceiveByteTakesAWaitingByteEvenWithoutTime) {
    inject_from_radio(line, "Q");
    EXPECT_EQ(receive_byte(link, ComPort::com1, 0), 'Q');
    EXPECT_EQ(receive_byte(link, ComPort::com1, 0), -1);
    const std::int64_t before = line.now_us;
    EXPECT_EQ(receive_byte(link, ComPort::com1, 40), -1);
    // 40 centiseconds are 400000 microseconds, so the whole time-out passes and no more.
    EXPECT_EQ(line.now_us - before, 400000);
}

TEST_F(Primitives, SendTextAndPauses) {
    EXPECT_EQ(send_text(link, "G2", ComPort::com1), 2);
    EXPECT_EQ(send_text(link, "", ComPort::com1), 0);
    EXPECT_EQ(sent_text(line), "G2");
    const std::int64_t before = line.now_us;
    delay_cs(link, 2);
    EXPECT_GE(line.now_us - before, 20000);
    const std::int64_t after = line.now_us;
    delay_cs(link, 0);
    delay_cs(link, -5);
    // Pauses of zero and below must not move the clock at all.
    EXPECT_EQ(line.now_us, after);
    // Bytes leave one at a time, one character time apart.
    EXPECT_EQ(line.sent[1].time_us - line.sent[0].time_us, character_time_us(96));
}

TEST_F(Primitives, SetLineCodes) {
    set_line(link, ComPort::com1, 96, 3, 0, 0);
    EXPECT_EQ(line.divisor, 96);
    EXPECT_EQ(line.line_control, 0x03);
    set_line(link, ComPort::com1, 384, 2, 3, 1);
    EXPECT_EQ(line.divisor, 384);
    // Word length code 2 stays in bits 0 and 1, stop code 1 becomes 0x04 and parity code 3 becomes
    // 0x18, together 0x1E.
    EXPECT_EQ(line.line_control, 0x02 | 0x04 | 0x18);
}

}  // namespace
