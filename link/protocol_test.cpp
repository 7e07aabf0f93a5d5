// The handshake and the image transfer against the simulated radio in every
// fault mode; times are measured on the virtual clock.
#include <atomic>
#include <cstring>
#include <functional>

#include "link/handshake.h"
#include "tests/link_fixture.h"
#include "link/primitives.h"
#include "link/transfer.h"

namespace {

using Boxes = std::vector<std::pair<std::string, BoxMode>>;
const std::pair<std::string, BoxMode> HANDSHAKE_BOX{"Beginning radio handshake sequence.", BoxMode::standby};
const std::pair<std::string, BoxMode> WRITING_BOX{"Writing radio personality.", BoxMode::standby};
const std::pair<std::string, BoxMode> READING_BOX{"Reading radio personality.", BoxMode::standby};
const std::pair<std::string, BoxMode> NO_ANSWER_BOX{"Error - Check Connections. Recycle power on radio.", BoxMode::wait};
const std::pair<std::string, BoxMode> WRONG_TYPE_BOX{"Incorrect radio type.", BoxMode::wait};
const std::pair<std::string, BoxMode> READ_FAILED_BOX{"Read failed. Check Connection.", BoxMode::wait};

RadioImage test_image() {
    RadioImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return image;
}

using Protocol = LinkTest;

TEST_F(Protocol, HandshakeOutcomes) {
    struct Case {
        const char* what;
        SimFaults faults;
        std::uint8_t type;
        LinkResult result;
        Boxes shown;
    };
    SimFaults echo, silent, partial_id, no_id;
    echo.echo_probe = true;
    silent.silent = true;
    partial_id.id_answer_characters = 3;
    no_id.id_answer_characters = 0;
    const Case cases[] = {
        {"answering radio", {}, 0x35, LinkResult::done, {HANDSHAKE_BOX}},
        {"echoed probe", echo, 0x35, LinkResult::done, {HANDSHAKE_BOX}},
        {"silent line", silent, 0x35, LinkResult::no_answer, {HANDSHAKE_BOX, NO_ANSWER_BOX}},
        {"other type", {}, 0x36, LinkResult::other_type, {HANDSHAKE_BOX, WRONG_TYPE_BOX}},
        {"partial identification passes", partial_id, 0x36, LinkResult::done, {HANDSHAKE_BOX}},
        {"missing identification passes", no_id, 0x36, LinkResult::done, {HANDSHAKE_BOX}},
    };
    for (const Case& c : cases) {
        line = SimLine{};
        line.is_open = true;
        screen.boxes.clear();
        line.radio.faults = c.faults;
        line.radio.type_code = c.type;
        EXPECT_EQ(begin_radio_conversation(link, ComPort::com1), c.result) << c.what;
        EXPECT_EQ(boxes(), c.shown) << c.what;
        EXPECT_EQ(line.divisor, 96) << c.what;
    }
}

TEST_F(Protocol, SilentLineTakesThePauseAndThreeProbes) {
    line.radio.faults.silent = true;
    EXPECT_FALSE(radio_handshake(link, ComPort::com1));
    // 0.5 s after the null pulse, then three probes of 2 s.
    EXPECT_NEAR(seconds(), 6.5, 0.01);
    EXPECT_EQ(sent_text(line), std::string("\0UUU", 4));
    EXPECT_EQ(line.sent[0].divisor, 384);
    EXPECT_EQ(line.sent[1].divisor, 96);
    EXPECT_GE(line.sent[1].time_us - line.sent[0].time_us, 500000);
}

TEST_F(Protocol, EchoedProbeSucceedsOnTheSecondProbeAtOnce) {
    line.radio.faults.echo_probe = true;
    EXPECT_TRUE(radio_handshake(link, ComPort::com1));
    EXPECT_EQ(sent_text(line), std::string("\0UU", 3));
    EXPECT_LT(seconds(), 0.6);
}

TEST_F(Protocol, StrayBytesBeforeTheHandshakeNeverReachAProbe) {
    inject_from_radio(line, ">>>>");
    line.radio.faults.silent = true;
    EXPECT_FALSE(radio_handshake(link, ComPort::com1));
}

TEST_F(Protocol, MissingIdentificationPassesAfterFourTenths) {
    line.radio.faults.id_answer_characters = 0;
    ASSERT_TRUE(radio_handshake(link, ComPort::com1));
    const double before = seconds();
    EXPECT_TRUE(check_radio_type(link, ComPort::com1));
    EXPECT_NEAR(seconds() - before, 0.4, 0.02);
    std::uint8_t answer[2] = {0, 0};
    line.radio.faults.id_answer_characters = 3;
    EXPECT_FALSE(query_radio_id(link, answer, ComPort::com1, 40));
    EXPECT_EQ(answer[0], 0x35);
}

TEST_F(Protocol, WriteSendsEightBlocksAndTheVerificationReadsThemBack) {
    const RadioImage image = test_image();
    ASSERT_EQ(write_radio_image(link, image, ComPort::com1), LinkResult::done);
    EXPECT_EQ(boxes(), (Boxes{HANDSHAKE_BOX, WRITING_BOX}));
    EXPECT_EQ(line.radio.image, image);
    EXPECT_EQ(line.radio.blocks_written, 8);

    // The whole line: null pulse, probe, G2, then the eight blocks in offset order.
    std::string expected = std::string("\0U", 2) + "G2";
    char block[WRITE_BLOCK_TEXT_SIZE];
    for (std::size_t k = 0; k < 8; ++k) {
        format_write_block(image.data() + 32 * k, block, 32, 32 * k);
        EXPECT_EQ(std::strlen(block), 72u);
        expected += block;
    }
    EXPECT_EQ(sent_text(line), expected);
    EXPECT_EQ(expected.substr(4, 8), "G1200000");
    EXPECT_EQ(expected.substr(4 + 7 * 72, 8), "G12000E0");
    // At least 2 cs between the last byte of one block and the first of the next.
    for (std::size_t k = 1; k < 8; ++k) {
        const std::size_t first = 4 + 72 * k;
        EXPECT_GE(line.sent[first].time_us - line.sent[first - 1].time_us, 20000);
    }

    RadioImage scratch{};
    inject_from_radio(line, "noise");  // sent during the write: flushed before the read
    EXPECT_EQ(verify_radio_image(link, image, scratch, ComPort::com1), LinkResult::done);
    EXPECT_EQ(scratch, image);
    EXPECT_EQ(sent_text(line).substr(expected.size()), "G7");
    EXPECT_GT(screen.progress_updates, 8);
}

TEST_F(Protocol, ReadOutcomes) {
    struct Case {
        const char* what;
        SimFaults faults;
        LinkResult read_result;
        bool equal;
    };
    SimFaults cut, no_end, lower, corrupt_last;
    cut.read_answer_digits = 300;
    no_end.omit_read_end = true;
    lower.lowercase_digits = true;
    corrupt_last.corrupt_write_offset = 255;
    const Case cases[] = {
        {"complete answer", {}, LinkResult::done, true},
        {"cut after 300 digits", cut, LinkResult::no_answer, false},
        {"no trailing character", no_end, LinkResult::done, true},
        {"lowercase digits", lower, LinkResult::done, false},
        {"last byte stored wrong", corrupt_last, LinkResult::done, false},
    };
    const RadioImage image = test_image();
    for (const Case& c : cases) {
        line = SimLine{};
        line.is_open = true;
        screen.boxes.clear();
        line.radio.faults = c.faults;
        ASSERT_EQ(write_radio_image(link, image, ComPort::com1), LinkResult::done) << c.what;
        RadioImage scratch{};
        EXPECT_EQ(verify_radio_image(link, image, scratch, ComPort::com1) == LinkResult::done, c.equal) << c.what;
        const bool read_failed = c.read_result != LinkResult::done;
        EXPECT_EQ(screen.boxes.back().text, read_failed ? READ_FAILED_BOX.first : WRITING_BOX.first) << c.what;

        line.radio.state = SimState::asleep;
        screen.boxes.clear();
        RadioImage read{};
        EXPECT_EQ(read_radio_image(link, read, ComPort::com1), c.read_result) << c.what;
        Boxes expected{HANDSHAKE_BOX, READING_BOX};
        if (read_failed) expected.push_back(READ_FAILED_BOX);
        EXPECT_EQ(boxes(), expected) << c.what;
    }
}

TEST_F(Protocol, AnAnswerThatStopsFailsTwoSecondsAfterItsLastCharacter) {
    const RadioImage image = test_image();
    for (const bool verifying : {false, true}) {
        line = SimLine{};
        line.is_open = true;
        line.radio.faults.read_answer_digits = 300;
        std::int64_t failed_at_us = -1;
        screen.on_box = [&](const ShownBox& box) {
            if (box.text == READ_FAILED_BOX.first) failed_at_us = line.now_us;
        };
        RadioImage scratch{};
        if (verifying) {
            ASSERT_EQ(write_radio_image(link, image, ComPort::com1), LinkResult::done);
            EXPECT_NE(verify_radio_image(link, image, scratch, ComPort::com1), LinkResult::done);
        } else {
            EXPECT_EQ(read_radio_image(link, scratch, ComPort::com1), LinkResult::no_answer);
        }
        EXPECT_NEAR(static_cast<double>(failed_at_us - line.last_reply_us) / 1e6, 2.0, 0.011) << verifying;
    }
    screen.on_box = nullptr;
}

TEST_F(Protocol, MissingEndCharacterCostsOneTimeOut) {
    line.radio.faults.omit_read_end = true;
    ASSERT_TRUE(radio_handshake(link, ComPort::com1));
    RadioImage read{};
    const double before = seconds();
    EXPECT_EQ(fetch_image(link, read, ComPort::com1, 200), LinkResult::done);
    EXPECT_NEAR(seconds() - before, 2.0 + 512 * 0.00833, 0.03);
}

TEST_F(Protocol, PortThatCannotBeRestoredSaysSo) {
    line.refuse_close = true;
    EXPECT_FALSE(close_radio_port(link, ComPort::com1));
    ASSERT_EQ(screen.boxes.size(), 1u);
    EXPECT_EQ(screen.boxes[0].text, "Failed to Restore initialized Comm Port.");
    EXPECT_EQ(screen.boxes[0].second_line, "   ERROR:  Interrupts still active     ");
    EXPECT_EQ(screen.boxes[0].mode, BoxMode::wait);
    EXPECT_FALSE(close_radio_port(link, ComPort::com1));  // closing again touches nothing and shows nothing
    EXPECT_EQ(screen.boxes.size(), 1u);
}

TEST_F(Protocol, HangUpMidReadEndsInTheReadFailure) {
    line.radio.faults.hang_up_after_bytes = 5;  // null pulse, U, G2, then G and 7 are never taken
    RadioImage read{};
    EXPECT_EQ(read_radio_image(link, read, ComPort::com1), LinkResult::no_answer);
    EXPECT_EQ(screen.boxes.back().text, READ_FAILED_BOX.first);
}

// A stop the host asks for (the desk's end) ends the conversation at its next
// step, with nothing told as a failure of the radio: a write between two
// blocks, each block sent whole; a read or a verification before the next
// character is waited for.
TEST_F(Protocol, AStopAskedByTheHostEndsTheConversationAtItsNextStepAndTellsNoFailure) {
    std::atomic<bool> stop{false};
    link.stop = &stop;
    const RadioImage image = test_image();
    line.block_taken = [&](int blocks) { stop = blocks == 3; };
    EXPECT_EQ(write_radio_image(link, image, ComPort::com1), LinkResult::stopped);
    EXPECT_EQ(link.write_blocks_sent, 3);
    EXPECT_EQ(line.radio.blocks_written, 3);
    EXPECT_EQ(sent_text(line).size(), 4 + 3 * 72u);
    EXPECT_EQ(boxes(), (Boxes{HANDSHAKE_BOX, WRITING_BOX}));

    line.block_taken = nullptr;
    struct Case {
        const char* what;
        std::function<LinkResult(RadioImage&)> conversation;
        Boxes shown;
    };
    const Case cases[] = {
        {"read", [&](RadioImage& read) { return read_radio_image(link, read, ComPort::com1); }, {HANDSHAKE_BOX}},
        {"verification", [&](RadioImage& read) { return verify_radio_image(link, image, read, ComPort::com1); }, {}},
    };
    for (const Case& c : cases) {
        screen.boxes.clear();
        line.radio.state = SimState::asleep;
        const std::int64_t before = line.now_us;
        RadioImage read{};
        EXPECT_EQ(c.conversation(read), LinkResult::stopped) << c.what;
        EXPECT_EQ(boxes(), c.shown) << c.what;
        EXPECT_LT(line.now_us - before, 1000000) << c.what << ": no time-out waited out";
    }
}

}  // namespace

namespace {

// A run of bytes each handed over some time after the line was free again
// (a late wake-up): the line ends when back-to-back characters would, not one
// wake-up later per byte; a byte after an idle line starts when it comes.
TEST(LineClock, LateWakeUpsDoNotAddUpAndAnIdleLineStartsAtTheByte) {
    const std::int64_t character = character_time_ns(CONVERSATION_BAUD);
    struct Case {
        std::int64_t late_ns;  // how long after the line was free each byte is handed over
        std::int64_t free_after_576;
    };
    const Case cases[] = {
        {0, 1000 + 576 * character},
        {2000000, 1000 + 576 * character},                    // each late by 2 ms: the deadlines hold
        {character, 1000 + 576 * character},                  // late by a whole character: still back to back
        {character + 1, 1000 + 576 * (2 * character + 1)},    // an idle line each time: each byte at its own time
    };
    for (const Case& c : cases) {
        std::int64_t free = 1000;
        std::int64_t now = free;
        for (int i = 0; i < 576; ++i) {
            now = std::max(now, free) + c.late_ns;
            free = line_free_after_byte_ns(free, now, character);
        }
        EXPECT_EQ(free, c.free_after_576) << c.late_ns;
    }
    EXPECT_EQ(line_free_after_byte_ns(5000, 1000, character), 5000 + character);  // handed over early: it waits its turn
}

}  // namespace
