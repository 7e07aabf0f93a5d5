/*
 * Checks the divisor conversion and the messages for failed opens, then runs the real serial
 * driver on a pseudo-terminal. LateReader holds the master side and reads only when told to, while
 * the fixture points RADIO_COM1 at the slave side and opens it as com1. The tests send, change the
 * speed, close or hang up, and then compare the bytes that arrived, the terminal settings and the
 * time taken.
 */
#include "link/posix_port.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <unistd.h>

#include <fcntl.h>
#include <termios.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/run_cleanup.h"
#include "link/port.h"
#include "link/primitives.h"

#include "tests/file_bytes.h"
#include "tests/support/recording_screen.h"
#include "tool/link_screen.h"
#include "tests/temp_dir.h"

namespace {

TEST(PosixPort, DivisorsAndTheirSpeeds) {
    // The speed is 115200 / divisor, so 96 gives 1200 and 384 gives 300. A result of 0 is expected
    // for 0, which has no quotient, and for 7 and 1000, which give no whole speed: 115200 / 1000
    // is 115.2.
    const std::pair<std::uint16_t, unsigned> cases[] = {{96, 1200}, {384, 300}, {1, 115200}, {12, 9600},
                                                        {0, 0},     {7, 0},     {1000, 0}};
    for (auto [divisor, baud] : cases) EXPECT_EQ(baud_of_divisor(divisor), baud) << divisor;
}

TEST(PosixPort, OpenFailuresSayWhatToDo) {
    EXPECT_EQ(describe_open_failure("/dev/ttyUSB7", ENOENT), "/dev/ttyUSB7: no such device");
    EXPECT_EQ(describe_open_failure("/dev/ttyS0", EBUSY),
              "/dev/ttyS0: in use by another program (a modem manager or braille daemon?)");
    // Permission: the hint names the group that owns the device.
    TempDir dir;
    const std::string device = dir.file("ttyFAKE");
    write_bytes(device, {});
    const group* dialout = ::getgrnam("dialout");
    // Giving the file to user 0 needs root's rights, so an ordinary run skips the rest, as does a
    // machine without the group.
    if (!dialout || ::chown(device.c_str(), 0, dialout->gr_gid) != 0) GTEST_SKIP() << "no dialout group here";
    ::chmod(device.c_str(), 0660);
    EXPECT_EQ(describe_open_failure(device, EACCES), device + ": permission denied; join group dialout, then log in again");
}

// A pseudo-terminal whose far end reads only when the test says so.
class LateReader {
public:
    LateReader() {
        // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        // ptsname may reuse its buffer, so the path is copied into a string at once.
        path_ = ::ptsname(master_);
        termios t{};
        const int slave = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
        ::tcgetattr(slave, &t);
        ::cfsetspeed(&t, B9600);
        ::tcsetattr(slave, TCSANOW, &t);
        // The starting speed of 9600 differs from the link's 1200, so a test can tell restored
        // settings from ones left behind. They outlast the close below because the master stays
        // open.
        before_ = t;
        ::close(slave);
    }
    ~LateReader() {
        if (master_ >= 0) ::close(master_);
    }
    void hang_up() {
        ::close(master_);
        // Marks the descriptor as closed, so that the destructor does not close a number that may
        // by then belong to another file.
        master_ = -1;
    }
    const std::string& path() const { return path_; }
    std::string read_now() {
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        char buffer[256];
        // The master is non-blocking here, so with nothing waiting the read fails at once and the
        // result is an empty text.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
    }
    termios settings_now() const {
        termios t{};
        // Settings belong to the terminal and not to one descriptor, so a fresh open shows what
        // the driver has set.
        const int slave = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::tcgetattr(slave, &t);
        ::close(slave);
        return t;
    }
    termios before_{};

private:
    int master_ = -1;
    std::string path_;
};

// The real driver on COM1, a pseudo-terminal whose far end reads late.
class PosixPortOnPty : public ::testing::Test {
protected:
    // The variable must be set before the port is opened. far_end already has its path, as members
    // are constructed before SetUp runs.
    void SetUp() override {
        ::setenv("RADIO_COM1", far_end.path().c_str(), 1);
        show_link_events_on(link, screen);
        link.cleanups = &cleanups;
        ASSERT_TRUE(open_radio_port(link, ComPort::com1));
    }
    void TearDown() override { ::unsetenv("RADIO_COM1"); }

    // The order of these members matters: screen and ports are built on cleanups, and link on
    // ports. Destruction runs in reverse, so link goes first.
    LateReader far_end;
    RunCleanups cleanups;
    RecordingScreen recording;
    Screen screen = screen_over(recording, cleanups);
    PosixPorts ports{cleanups};
    Link link = link_over(ports);
};

TEST_F(PosixPortOnPty, TheLastBytesReachAFarEndThatReadsLateAndTheSettingsComeBack) {
    const termios while_open = far_end.settings_now();
    EXPECT_EQ(cfgetospeed(&while_open), B1200);
    send_text(link, "G9", ComPort::com1);
    EXPECT_TRUE(close_radio_port(link, ComPort::com1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The far end has read nothing before this, so the two bytes had to outlast the closing of the
    // port.
    EXPECT_EQ(far_end.read_now(), "G9");
    const termios after = far_end.settings_now();
    EXPECT_EQ(cfgetospeed(&after), B9600);
    EXPECT_EQ(after.c_lflag, far_end.before_.c_lflag);
}

TEST_F(PosixPortOnPty, ASpeedChangeWaitsUntilTheLastByteHasLeftTheLine) {
    const auto start = std::chrono::steady_clock::now();
    send_text(link, "G9", ComPort::com1);
    uart_set_line(link, ComPort::com1, DIVISOR_300_BAUD, 0x03);
    const auto took = std::chrono::steady_clock::now() - start;
    // A character has 10 bits, so it takes 10 / 1200 s, about 8333 microseconds, and two take
    // 16666. A shorter time would mean that the speed changed under a byte still on the line.
    EXPECT_GE(took, std::chrono::microseconds(2 * 8333));  // both characters at 1200 baud
    close_radio_port(link, ComPort::com1);
    EXPECT_EQ(far_end.read_now(), "G9");
}

// A device that hangs up (an adapter pulled out) ends a wait for the radio at
// once instead of after the character time-out, and says why.
TEST_F(PosixPortOnPty, AHangUpEndsAWaitAtOnce) {
    constexpr std::int16_t TIMEOUT_CS = 500;
    const std::int32_t start = clock_cs(link);
    far_end.hang_up();
    // receive_byte gives -1 for a time-out as well as for a lost port, so the clock and the reason
    // below must tell the two apart.
    EXPECT_EQ(receive_byte(link, ComPort::com1, TIMEOUT_CS), -1);
    EXPECT_LT(clock_cs(link) - start, TIMEOUT_CS);
    EXPECT_NE(port_lost_reason(link, ComPort::com1), "");
    close_radio_port(link, ComPort::com1);
}

}  // namespace
