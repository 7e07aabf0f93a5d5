#include "link/posix_port.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/file_bytes.h"
#include "tests/temp_dir.h"

namespace {

TEST(PosixPort, DevicePathsFromTheEnvironment) {
    ::unsetenv("RADIO_COM1");
    ::unsetenv("RADIO_COM2");
    EXPECT_EQ(serial_device_path(0), "/dev/ttyS0");
    EXPECT_EQ(serial_device_path(1), "/dev/ttyS1");
    ::setenv("RADIO_COM2", "/dev/ttyUSB0", 1);
    EXPECT_EQ(serial_device_path(1), "/dev/ttyUSB0");
    EXPECT_EQ(serial_device_path(0), "/dev/ttyS0");
    ::unsetenv("RADIO_COM2");
}

TEST(PosixPort, DivisorsAndTheirSpeeds) {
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
    if (!dialout || ::chown(device.c_str(), 0, dialout->gr_gid) != 0) GTEST_SKIP() << "no dialout group here";
    EXPECT_EQ(describe_open_failure(device, EACCES), device + ": permission denied; join group dialout");
}

}  // namespace
